import * as React from 'react'
import { render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { FilterSelect, ListingPage, reportOutcome, usePaging, type Paging } from './ListingPage'

vi.setConfig({ testTimeout: 20000 })

interface Row {
  id: string
  name: string
}

function Harness({ total, seen }: { total: number; seen: (p: Paging) => void }) {
  const paging = usePaging()
  const [word, setWord] = React.useState('')
  seen(paging)
  return (
    <ListingPage<Row>
      title="Things"
      subtitle="All the things"
      addLabel="Add Thing"
      onAdd={() => {}}
      filters={<input aria-label="Word" value={word} onChange={(e) => setWord(e.target.value)} />}
      filtered={word !== ''}
      onClearFilters={() => setWord('')}
      columns={[{ header: 'Name', render: (r) => r.name }]}
      rows={[{ id: '1', name: 'First' }]}
      loading={false}
      emptyMessage="None"
      keyOf={(r) => r.id}
      paging={paging}
      total={total}
    />
  )
}

afterEach(() => {
  vi.restoreAllMocks()
})

describe('ListingPage', () => {
  it('shows the filter panel while Filter is pressed, offering Clear only when a filter is set', async () => {
    const user = userEvent.setup()
    render(<Harness total={100} seen={() => {}} />)
    const filter = screen.getByRole('button', { name: /Filter/ })
    expect(screen.queryByRole('textbox', { name: 'Word' })).toBeNull()
    await user.click(filter)
    expect(filter.getAttribute('aria-pressed')).toBe('true')
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull()
    await user.type(screen.getByRole('textbox', { name: 'Word' }), 'a')
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    expect((screen.getByRole('textbox', { name: 'Word' }) as HTMLInputElement).value).toBe('')
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull()
    await user.click(filter)
    expect(screen.queryByRole('textbox', { name: 'Word' })).toBeNull()
  })

  it('goes back to page 1 when the page size changes, and counts the pages from the total', async () => {
    const user = userEvent.setup()
    let paging: Paging | null = null
    render(<Harness total={45} seen={(p) => (paging = p)} />)
    expect(screen.getByRole('button', { name: '3' })).toBeTruthy()
    expect(screen.queryByRole('button', { name: '4' })).toBeNull()
    await user.click(screen.getByRole('button', { name: '3' }))
    await user.click(screen.getByRole('combobox', { name: 'Rows per page' }))
    await user.click(screen.getByRole('option', { name: '50' }))
    expect(paging!).toMatchObject({ page: 1, limit: 50 })
    expect(screen.queryByRole('button', { name: '2' })).toBeNull()
  })
})

describe('FilterSelect', () => {
  it('gives the empty value for its "all" choice and the option itself otherwise', async () => {
    const user = userEvent.setup()
    const chosen: string[] = []
    const { rerender } = render(
      <FilterSelect label="Status" allLabel="All Statuses" options={['Active', 'Archived']} value="" onChange={(v) => chosen.push(v)} className="w-40" />,
    )
    const trigger = screen.getByRole('combobox', { name: 'Status' })
    expect(trigger.textContent).toBe('All Statuses')
    await user.click(trigger)
    await user.click(screen.getByRole('option', { name: 'Archived' }))
    rerender(
      <FilterSelect label="Status" allLabel="All Statuses" options={['Active', 'Archived']} value="Archived" onChange={(v) => chosen.push(v)} className="w-40" />,
    )
    await user.click(screen.getByRole('combobox', { name: 'Status' }))
    await user.click(screen.getByRole('option', { name: 'All Statuses' }))
    expect(chosen).toEqual(['Archived', ''])
  })
})

describe('reportOutcome', () => {
  it('toasts the text made from the answer and then runs what follows; a failure toasts alone', async () => {
    render(<Toaster />)
    const after = vi.fn()
    await reportOutcome(async () => ({ ref: 'R-1' }), (v) => `Made ${v.ref}`, 'Could not', after)
    expect(await screen.findByText('Made R-1')).toBeTruthy()
    expect(after).toHaveBeenCalledTimes(1)
    await reportOutcome(() => Promise.reject(new Error('no')), 'Made', 'Could not', after)
    expect(await screen.findByText('Could not')).toBeTruthy()
    expect(after).toHaveBeenCalledTimes(1)
    expect(within(document.body).queryByText('Made')).toBeNull()
  })
})
