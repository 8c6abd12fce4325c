import { render, screen, within } from '@testing-library/react'
import { MemoryRouter } from 'react-router'
import { describe, expect, it } from 'vitest'
import { LoungeFigures, TileSection, TileSummary } from './DashboardParts'

describe('the lounge dashboard parts', () => {
  it('shows the four figures, zero for a missing one, with the named available count', () => {
    render(<LoungeFigures stats={{ activeSessions: 2, todayRevenue: '1250' }} availableLabel="Available Tables" />)
    expect(within(screen.getByTestId('figure-Active Sessions')).getByText('2')).toBeTruthy()
    expect(within(screen.getByTestId('figure-Available Tables')).getByText('0')).toBeTruthy()
    expect(within(screen.getByTestId('figure-Occupied')).getByText('0')).toBeTruthy()
    expect(within(screen.getByTestId("figure-Today's Revenue")).getByText('$1,250.00')).toBeTruthy()
  })

  it('shows placeholders while loading, a setup link when empty, and the tiles otherwise', () => {
    const section = (loading: boolean, empty: boolean) => (
      <MemoryRouter>
        <TileSection title="Station Status" noun="stations" setupPath="/admin/arcade/stations" loading={loading} empty={empty}>
          <p>a tile</p>
        </TileSection>
      </MemoryRouter>
    )
    const { rerender, container } = render(section(true, true))
    expect(container.querySelectorAll('[aria-hidden].animate-pulse')).toHaveLength(4)
    expect(screen.queryByText('a tile')).toBeNull()
    rerender(section(false, true))
    expect(screen.getByText('No stations yet.', { exact: false })).toBeTruthy()
    expect(screen.getByRole('link', { name: 'Add stations' }).getAttribute('href')).toBe('/admin/arcade/stations')
    rerender(section(false, false))
    expect(within(screen.getByRole('region', { name: 'Station Status' })).getByText('a tile')).toBeTruthy()
    expect(screen.queryByRole('link')).toBeNull()
  })

  it('names a tile, numbers it when it has a number, and shows its running session', () => {
    const tile = { id: 't', name: 'Table 3', status: 'Occupied' as const, tableNumber: 3, notes: null }
    const { rerender } = render(<TileSummary tile={{ ...tile, activeSession: { customerName: '', startTime: 'then' } }} elapsed={(s) => `since ${s}`} />)
    expect(screen.getByText('#3')).toBeTruthy()
    expect(screen.getByText('Walk-in')).toBeTruthy()
    expect(screen.getByText('since then')).toBeTruthy()
    rerender(<TileSummary tile={{ ...tile, tableNumber: 0, activeSession: null }} elapsed={(s) => `since ${s}`} />)
    expect(screen.getByText('Table 3')).toBeTruthy()
    expect(screen.queryByText('#0')).toBeNull()
    expect(screen.queryByText('Walk-in')).toBeNull()
  })
})
