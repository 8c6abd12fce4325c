import { describe, expect, it, vi } from 'vitest'
import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { pageList, TablePagination, type PageListEntry } from './table-pagination'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

const E = 'ellipsis' as const

describe('pageList', () => {
  const cases: [number, number, PageListEntry[]][] = [
    [5, 10, [1, E, 4, 5, 6, E, 10]],
    [2, 10, [1, 2, 3, E, 10]],
    [9, 10, [1, E, 8, 9, 10]],
    [1, 10, [1, 2, E, 10]],
    [10, 10, [1, E, 9, 10]],
    [3, 8, [1, 2, 3, 4, E, 8]],
    [4, 8, [1, E, 3, 4, 5, E, 8]],
    [4, 7, [1, 2, 3, 4, 5, 6, 7]],
    [1, 1, [1]],
  ]
  it.each(cases)('page %i of %i', (page, total, expected) => {
    expect(pageList(page, total)).toEqual(expected)
  })
})

describe('TablePagination', () => {
  const pageButtons = () =>
    screen
      .getAllByRole('button')
      .map((b) => b.textContent)
      .filter((t) => t !== 'Previous' && t !== 'Next')

  it('shows the page buttons, the current one filled, and steps with Previous and Next', async () => {
    const onPageChange = vi.fn()
    render(<TablePagination page={5} totalPages={10} onPageChange={onPageChange} />)
    expect(pageButtons()).toEqual(['1', '4', '5', '6', '10'])
    expect(screen.getAllByText('…')).toHaveLength(2)
    expect(screen.getByRole('button', { name: '5' })).toHaveAttribute('aria-current', 'page')
    expect(screen.getByRole('button', { name: '4' })).not.toHaveAttribute('aria-current')

    await userEvent.click(screen.getByRole('button', { name: 'Next' }))
    await userEvent.click(screen.getByRole('button', { name: 'Previous' }))
    await userEvent.click(screen.getByRole('button', { name: '10' }))
    expect(onPageChange.mock.calls).toEqual([[6], [4], [10]])
  })

  it('disables Previous on the first page and Next on the last', () => {
    const { rerender } = render(<TablePagination page={1} totalPages={3} onPageChange={() => {}} />)
    expect(screen.getByRole('button', { name: 'Previous' })).toBeDisabled()
    expect(screen.getByRole('button', { name: 'Next' })).toBeEnabled()
    rerender(<TablePagination page={3} totalPages={3} onPageChange={() => {}} />)
    expect(screen.getByRole('button', { name: 'Previous' })).toBeEnabled()
    expect(screen.getByRole('button', { name: 'Next' })).toBeDisabled()
  })

  it('renders nothing for one page without a size chooser, only the chooser with one', () => {
    const { container, rerender } = render(<TablePagination page={1} totalPages={1} onPageChange={() => {}} />)
    expect(container).toBeEmptyDOMElement()

    // A chooser needs limit, onLimitChange and options all three.
    rerender(<TablePagination page={1} totalPages={1} onPageChange={() => {}} limit={5} pageSizeOptions={[5, 10]} />)
    expect(container).toBeEmptyDOMElement()
    rerender(
      <TablePagination page={1} totalPages={1} onPageChange={() => {}} limit={5} onLimitChange={() => {}} pageSizeOptions={[]} />,
    )
    expect(container).toBeEmptyDOMElement()

    rerender(
      <TablePagination page={1} totalPages={1} onPageChange={() => {}} limit={10} onLimitChange={() => {}} pageSizeOptions={[5, 10]} />,
    )
    expect(screen.getByText('Rows per page:')).toBeInTheDocument()
    expect(screen.getByRole('combobox', { name: 'Rows per page' })).toHaveTextContent('10')
    expect(screen.queryByRole('button', { name: 'Next' })).not.toBeInTheDocument()
  })
})
