import { render, screen, within } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { LineTable } from './LineTable'

describe('LineTable', () => {
  it.each([
    { headings: ['Product', 'Qty', 'Unit', 'Total'], span: 3 },
    { headings: ['Product', 'Qty', 'Unit Price', 'Subtotal', ''], span: 3 },
    { headings: ['Charge', 'Rate', 'Amount', ''], span: 2 },
    { headings: ['Charge', 'Rate', 'Amount'], span: 2 },
  ])('puts the total under the last named column of $headings', ({ headings, span }) => {
    render(
      <LineTable headings={headings} totalLabel="Lines Total" total="$9.00">
        <tr>
          <td>line</td>
        </tr>
      </LineTable>,
    )
    const [head, line, foot] = screen.getAllByRole('row')
    expect(within(head).getAllByRole('columnheader').map((h) => h.textContent)).toEqual(headings)
    expect(within(line).getByText('line')).toBeTruthy()
    const [label, total] = within(foot).getAllByRole('cell')
    expect([label.textContent, label.getAttribute('colspan'), total.textContent]).toEqual(['Lines Total', String(span), '$9.00'])
  })
})
