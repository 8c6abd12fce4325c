import { fireEvent, render, screen } from '@testing-library/react'
import { describe, expect, it, vi } from 'vitest'
import { RateFields } from './RateFields'

const draft = { label: '1 Hour', minutes: '60', price: '10', currency: '' }

describe('RateFields', () => {
  it('changes one field of the draft, keeping the others', () => {
    const onChange = vi.fn()
    render(<RateFields idPrefix="rate" draft={draft} onChange={onChange} businessCurrency="PKR" />)
    fireEvent.change(screen.getByLabelText('Duration (minutes) *'), { target: { value: '90' } })
    expect(onChange).toHaveBeenLastCalledWith({ ...draft, minutes: '90' })
    fireEvent.change(screen.getByLabelText('Currency'), { target: { value: 'USD' } })
    expect(onChange).toHaveBeenLastCalledWith({ ...draft, currency: 'USD' })
    expect(screen.getByLabelText('Label *').id).toBe('rate-label')
    expect(screen.getByRole('option', { name: 'PKR (default)' })).toBeTruthy()
  })

  it('puts the chosen currency symbol, else the business one, before the price only when asked', () => {
    const { rerender, container } = render(<RateFields idPrefix="r" draft={draft} onChange={() => {}} businessCurrency="USD" priceSymbol />)
    expect(screen.getByLabelText('Price *').previousElementSibling?.textContent).toBe('$')
    rerender(<RateFields idPrefix="r" draft={{ ...draft, currency: 'XYZ' }} onChange={() => {}} businessCurrency="USD" priceSymbol />)
    expect(screen.getByLabelText('Price *').previousElementSibling?.textContent).toBe('XYZ')
    rerender(<RateFields idPrefix="r" draft={draft} onChange={() => {}} businessCurrency="USD" />)
    expect(screen.getByLabelText('Price *').previousElementSibling?.tagName).toBe('LABEL')
    expect(container.textContent).not.toContain('$')
  })
})
