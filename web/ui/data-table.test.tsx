import { describe, expect, it, vi } from 'vitest'
import { render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { DataTable, headerCheckState, type DataTableColumn, type RowKey } from './data-table'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

interface Row {
  id: number
  name: string
}

const columns: DataTableColumn<Row>[] = [
  { header: 'Id', render: (r) => r.id },
  { header: 'Name', render: (r) => r.name, className: 'name-cell' },
  { header: 'Extra', renderHeader: () => <em>Custom</em>, render: () => '-' },
]

const rowsOf = (ids: number[]): Row[] => ids.map((id) => ({ id, name: `Item ${id}` }))
const page2 = rowsOf([6, 7, 8, 9, 10])

function renderTable(props: Partial<React.ComponentProps<typeof DataTable<Row>>> = {}) {
  return render(<DataTable<Row> columns={columns} data={page2} keyExtractor={(r) => r.id} {...props} />)
}

describe('DataTable skeleton', () => {
  it('draws skeletonRows rows of bars whose widths follow the column and the row', () => {
    renderTable({ loading: true, skeletonRows: 3 })
    const bodyRows = within(screen.getAllByRole('rowgroup')[1]).getAllByRole('row')
    const widths = bodyRows.map((row) =>
      Array.from(row.querySelectorAll<HTMLElement>('[data-slot="data-table-skeleton"]')).map((bar) => bar.style.width),
    )
    expect(widths).toEqual([
      ['60%', '77%', '94%'],
      ['71%', '88%', '70%'],
      ['82%', '64%', '81%'],
    ])
    expect(screen.getByText('Id')).toBeInTheDocument()
    expect(screen.queryByText('Item 6')).not.toBeInTheDocument()
  })

  it('draws six rows by default and stays the same on a new render', () => {
    const { rerender } = renderTable({ loading: true })
    const read = () =>
      Array.from(document.querySelectorAll<HTMLElement>('[data-slot="data-table-skeleton"]')).map((b) => b.style.width)
    const first = read()
    expect(first).toHaveLength(6 * columns.length)
    rerender(<DataTable<Row> columns={columns} data={[]} loading keyExtractor={(r) => r.id} />)
    expect(read()).toEqual(first)
  })
})

describe('DataTable rows', () => {
  it('shows the empty message instead of the table', () => {
    const { rerender } = renderTable({ data: [] })
    expect(screen.getByText('No data found.')).toBeInTheDocument()
    expect(screen.queryByRole('table')).not.toBeInTheDocument()
    rerender(<DataTable<Row> columns={columns} data={[]} keyExtractor={(r) => r.id} emptyMessage="No customers yet." />)
    expect(screen.getByText('No customers yet.')).toBeInTheDocument()
  })

  it('renders headers, cells in order and row classes', () => {
    renderTable({ rowClassName: (r) => (r.id === 7 ? 'row-seven' : undefined) })
    expect(screen.getByText('Custom').tagName).toBe('EM')
    expect(screen.getByRole('columnheader', { name: 'Name' })).toHaveClass('name-cell')
    const names = screen.getAllByRole('row').slice(1).map((row) => within(row).getAllByRole('cell')[1].textContent)
    expect(names).toEqual(['Item 6', 'Item 7', 'Item 8', 'Item 9', 'Item 10'])
    expect(screen.getByText('Item 7').closest('tr')).toHaveClass('row-seven')
  })
})

describe('DataTable selection', () => {
  it.each<[string, RowKey[], boolean | 'indeterminate']>([
    ['none of the page', [1, 2, 3], false],
    ['some of the page', [1, 7], 'indeterminate'],
    ['all of the page, with keys of other pages', [1, 2, 6, 7, 8, 9, 10, 11], true],
  ])('header checkbox with %s selected', (_, selected, expected) => {
    expect(headerCheckState([6, 7, 8, 9, 10], new Set(selected))).toBe(expected)
    renderTable({ selectable: true, selectedIds: new Set(selected), onSelectionChange: () => {} })
    const header = screen.getByRole('checkbox', { name: 'Select all rows' })
    expect(header).toHaveAttribute('aria-checked', expected === 'indeterminate' ? 'mixed' : String(expected))
  })

  it('with 20 keys selected across pages, the header click removes only this page', async () => {
    const selected = new Set<RowKey>(Array.from({ length: 20 }, (_, i) => i + 1))
    const onSelectionChange = vi.fn()
    renderTable({ selectable: true, selectedIds: selected, onSelectionChange })
    expect(screen.getByRole('checkbox', { name: 'Select all rows' })).toHaveAttribute('aria-checked', 'true')

    await userEvent.click(screen.getByRole('checkbox', { name: 'Select all rows' }))
    const next: Set<RowKey> = onSelectionChange.mock.calls[0][0]
    expect(next).not.toBe(selected)
    expect([...next].sort((a, b) => Number(a) - Number(b))).toEqual([1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20])
    expect(selected.size).toBe(20)
  })

  it('the header click adds the page to a partial selection; a row click toggles its key', async () => {
    const onSelectionChange = vi.fn()
    renderTable({ selectable: true, selectedIds: new Set<RowKey>([1, 7]), onSelectionChange })
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select all rows' }))
    expect([...onSelectionChange.mock.calls[0][0]].sort((a, b) => a - b)).toEqual([1, 6, 7, 8, 9, 10])

    const rowBoxes = screen.getAllByRole('checkbox', { name: 'Select row' })
    expect(rowBoxes[1]).toHaveAttribute('aria-checked', 'true')
    expect(screen.getByText('Item 7').closest('tr')).toHaveAttribute('data-state', 'selected')
    await userEvent.click(rowBoxes[1])
    expect([...onSelectionChange.mock.calls[1][0]]).toEqual([1])
    await userEvent.click(rowBoxes[0])
    expect([...onSelectionChange.mock.calls[2][0]]).toEqual([1, 7, 6])
  })
})

describe('DataTable bulk bar', () => {
  it('is absent with nothing selected', () => {
    renderTable({ selectable: true, selectedIds: new Set(), onSelectionChange: () => {} })
    expect(screen.queryByText(/selected$/)).not.toBeInTheDocument()
  })

  it('counts one row, says no actions are configured, and Clear empties the selection', async () => {
    const onSelectionChange = vi.fn()
    renderTable({ selectable: true, selectedIds: new Set<RowKey>([3]), onSelectionChange })
    expect(screen.getByText('1 row selected')).toBeInTheDocument()
    expect(screen.getByText('No actions configured')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Clear' }))
    expect(onSelectionChange).toHaveBeenCalledWith(new Set())
  })

  it('counts several rows and hands the keys to renderBulkActions', () => {
    const renderBulkActions = vi.fn((ids: RowKey[]) => <button type="button">Delete {ids.length}</button>)
    renderTable({ selectable: true, selectedIds: new Set<RowKey>([3, 6, 7]), onSelectionChange: () => {}, renderBulkActions })
    expect(screen.getByText('3 rows selected')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Delete 3' })).toBeInTheDocument()
    expect(screen.queryByText('No actions configured')).not.toBeInTheDocument()
    expect(renderBulkActions).toHaveBeenLastCalledWith([3, 6, 7])
  })
})
