import { fireEvent, render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import * as React from 'react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { UnitPicker, type UnitMatch } from './UnitPicker'
import { mockFetch } from './testApi'

const units: UnitMatch[] = [
  { id: 'u1', label: 'Harbor View Residences · Unit 101', purpose: 'rent', status: 'Leased' },
  { id: 'u2', label: '', purpose: 'sale', status: 'Available' },
]

function Form({ matchText }: { matchText: (u: UnitMatch) => string }) {
  const [picked, setPicked] = React.useState<UnitMatch | null>(null)
  return (
    <>
      <label htmlFor="unit">Unit</label>
      <UnitPicker id="unit" picked={picked} onPick={setPicked} matchText={matchText} />
      <button type="button">elsewhere</button>
    </>
  )
}

afterEach(() => vi.restoreAllMocks())

describe('UnitPicker', () => {
  it('looks up once after typing stops, lists matches by the given text, and picks one until "Change"', async () => {
    const user = userEvent.setup()
    const calls = mockFetch(() => [200, { data: units }])
    render(<Form matchText={(u) => `${u.label || '?'} (${u.purpose}, ${u.status})`} />)

    await user.type(screen.getByLabelText('Unit'), 'harb')
    const match = await screen.findByRole('option', { name: 'Harbor View Residences · Unit 101 (rent, Leased)' })
    expect(calls.map((c) => c.query.get('search'))).toEqual(['harb'])
    expect(screen.getByRole('option', { name: '? (sale, Available)' })).toBeTruthy()

    fireEvent.mouseDown(match)
    expect(screen.getByText('Harbor View Residences · Unit 101')).toBeTruthy()
    expect(screen.queryByLabelText('Unit')).toBeNull()

    await user.click(screen.getByRole('button', { name: 'Change' }))
    expect(screen.getByLabelText('Unit')).toHaveProperty('value', '')
  })

  it('shows "Selected unit" for a pick without a label and hides the list after the field loses focus', async () => {
    const user = userEvent.setup()
    mockFetch(() => [200, { data: units }])
    render(<Form matchText={(u) => u.label || 'no label'} />)

    await user.type(screen.getByLabelText('Unit'), 'x')
    await screen.findByRole('option', { name: 'no label' })
    await user.click(screen.getByRole('button', { name: 'elsewhere' }))
    await vi.waitFor(() => expect(screen.queryByRole('listbox')).toBeNull())

    await user.click(screen.getByLabelText('Unit'))
    fireEvent.mouseDown(await screen.findByRole('option', { name: 'no label' }))
    expect(screen.getByText('Selected unit')).toBeTruthy()
  })
})
