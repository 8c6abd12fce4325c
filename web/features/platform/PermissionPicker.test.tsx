import * as React from 'react'
import { render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { describe, expect, it } from 'vitest'
import { modulePermissionNotes } from './businessTypeOptions'
import { PermissionPicker } from './PermissionPicker'
import type { PermissionRecord } from './permissionRules'

const records: PermissionRecord[] = [
  { id: '1', code: 'pos_sales', name: 'POS / Sales', category: 'sales', description: 'Ring up sales' },
  { id: '2', code: 'view_orders', name: 'View Orders', category: 'sales', description: 'See the invoices and orders of the business in one long list' },
  { id: '3', code: 'access_factory', name: 'Factory Module', category: 'modules', description: 'Medicines' },
  { id: '4', code: 'access_whatsapp', name: 'WhatsApp Platform', category: 'modules', description: '' },
]

function Harness() {
  const [selected, setSelected] = React.useState<string[]>(['1'])
  return (
    <PermissionPicker
      permissions={records}
      selected={selected}
      onToggle={(id) => setSelected((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]))}
    />
  )
}

describe('PermissionPicker', () => {
  it('toggles cards by id and counts the selected ones of each group', async () => {
    render(<Harness />)
    const sales = screen.getByRole('region', { name: 'sales' })
    expect(within(sales).getByText('1 selected')).toBeTruthy()
    await userEvent.click(screen.getByRole('checkbox', { name: 'View Orders' }))
    expect(within(sales).getByText('2 selected')).toBeTruthy()
    expect(screen.getByRole('checkbox', { name: 'View Orders' }).getAttribute('aria-checked')).toBe('true')
    expect(within(screen.getByRole('region', { name: 'modules' })).queryByText(/selected/)).toBeNull()
  })

  it('shows the module note instead of the description, the vendor badge, and never a social code', () => {
    render(<Harness />)
    const factory = screen.getByRole('checkbox', { name: 'Factory Module' })
    expect(within(factory).getByText(modulePermissionNotes.access_factory)).toBeTruthy()
    expect(within(factory).queryByText('Medicines')).toBeNull()
    expect(within(factory).getByText('Vendor · Factory')).toBeTruthy()
    expect(screen.queryByRole('checkbox', { name: 'WhatsApp Platform' })).toBeNull()
    // A long description gets the information icon, a short one does not.
    expect(within(screen.getByRole('checkbox', { name: 'View Orders' })).getByLabelText('More information')).toBeTruthy()
    expect(within(screen.getByRole('checkbox', { name: 'POS / Sales' })).queryByLabelText('More information')).toBeNull()
  })

  it('says when nothing matches and clears the search', async () => {
    render(<Harness />)
    await userEvent.type(screen.getByLabelText('Search permissions'), 'whatsapp')
    expect(screen.getByText('No permissions match "whatsapp"')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Clear search' }))
    expect(screen.getAllByRole('checkbox')).toHaveLength(3)
  })
})
