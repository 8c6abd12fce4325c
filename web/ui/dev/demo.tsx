// A page of the shared components for looking at them in a browser, in both themes
// (?theme=dark). Built on its own, never part of the application's routes.
import * as React from 'react'
import { createRoot } from 'react-dom/client'
import { combineReducers, configureStore } from '@reduxjs/toolkit'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import '@core/index.css'
import importBatchesReducer from '../importBatchesSlice'
import { ImportHistoryDropdown } from '../import-history-dropdown'
import { Badge } from '../badge'
import { Button } from '../button'
import { Checkbox } from '../checkbox'
import { DataTable, type DataTableColumn, type RowKey } from '../data-table'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle, DialogTrigger } from '../dialog'
import { Input } from '../input'
import { Label } from '../label'
import { MultiSelect } from '../multi-select'
import { PasswordInput } from '../password-input'
import { PhoneInput } from '../phone-input'
import { SearchInput } from '../search-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../select'
import { Switch } from '../switch'
import { TablePagination } from '../table-pagination'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '../tabs'
import { ticketStatusColors, ticketStatusLabels, type TicketStatus } from '../constants'

interface Ticket {
  id: number
  subject: string
  status: TicketStatus
  amount: number
}

const statuses: TicketStatus[] = ['open', 'in_progress', 'resolved', 'closed']
const tickets: Ticket[] = Array.from({ length: 23 }, (_, i) => ({
  id: i + 1,
  subject: `Ticket number ${i + 1}`,
  status: statuses[i % 4],
  amount: 1250 + i * 75,
}))

const columns: DataTableColumn<Ticket>[] = [
  { header: 'Id', render: (t) => `#${t.id}` },
  { header: 'Subject', render: (t) => t.subject },
  {
    header: 'Status',
    render: (t) => <Badge className={ticketStatusColors[t.status]}>{ticketStatusLabels[t.status]}</Badge>,
  },
  { header: 'Amount', className: 'text-right', render: (t) => t.amount.toFixed(2) },
]

function Demo() {
  const params = new URLSearchParams(location.search)
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState('5')
  const [selected, setSelected] = React.useState<Set<RowKey>>(new Set([1, 2, 4, 9]))
  const [tags, setTags] = React.useState(['b', 'a'])
  const [phone, setPhone] = React.useState('+923001234567')
  const [dialogOpen, setDialogOpen] = React.useState(params.get('dialog') === '1')
  const size = Number(limit)
  const rows = tickets.slice((page - 1) * size, page * size)

  return (
    <div className="mx-auto max-w-4xl space-y-6 p-6">
      <div className="flex flex-wrap items-center gap-3">
        <SearchInput onSearch={() => {}} className="w-64" defaultValue="ticket" />
        <Select defaultValue="open" open={params.get('select') === '1' ? true : undefined}>
          <SelectTrigger className="w-44" aria-label="Status">
            <SelectValue placeholder="Status" />
          </SelectTrigger>
          <SelectContent>
            {statuses.map((s) => (
              <SelectItem key={s} value={s}>
                {ticketStatusLabels[s]}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
          <DialogTrigger asChild>
            <Button>New ticket</Button>
          </DialogTrigger>
          <DialogContent>
            <DialogHeader>
              <DialogTitle>New ticket</DialogTitle>
              <DialogDescription>Describe the problem; the support team answers within a day.</DialogDescription>
            </DialogHeader>
            <div className="grid gap-2">
              <Label htmlFor="subject">Subject</Label>
              <Input id="subject" placeholder="Printer does not print" />
            </div>
            <DialogFooter>
              <Button variant="outline" onClick={() => setDialogOpen(false)}>
                Cancel
              </Button>
              <Button loading>Saving</Button>
            </DialogFooter>
          </DialogContent>
        </Dialog>
        <Button variant="destructive">Delete</Button>
        <Button variant="secondary">Secondary</Button>
        <ImportHistoryDropdown module="customers" onBatchDeleted={() => document.title = 'deleted'} />
        <Button variant="ghost">Ghost</Button>
        <Button variant="link">Link</Button>
      </div>

      <div className="rounded-lg border border-border bg-card p-4">
        <DataTable
          columns={columns}
          data={rows}
          keyExtractor={(t) => t.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) => (
            <Button size="sm" variant="destructive">
              Delete {ids.length}
            </Button>
          )}
        />
        <TablePagination
          page={page}
          totalPages={Math.ceil(tickets.length / size)}
          onPageChange={setPage}
          limit={limit}
          onLimitChange={(v) => {
            setLimit(v)
            setPage(1)
          }}
          pageSizeOptions={[5, 10, 20]}
        />
      </div>

      <div className="grid grid-cols-2 gap-6 rounded-lg border border-border bg-card p-4">
        <div className="space-y-3">
          <DataTable columns={columns} data={[]} loading skeletonRows={3} keyExtractor={(t) => t.id} />
          <DataTable columns={columns} data={[]} keyExtractor={(t) => t.id} />
        </div>
        <div className="space-y-3">
          <MultiSelect
            options={[
              { value: 'a', label: 'Apples' },
              { value: 'b', label: 'Bread' },
              { value: 'c', label: 'Cheese' },
            ]}
            selected={tags}
            onChange={setTags}
          />
          <PasswordInput placeholder="Password" defaultValue="secret" />
          <PhoneInput value={phone} onChange={setPhone} />
          <PhoneInput value="+92300123456" onChange={() => {}} />
          <div className="flex items-center gap-4">
            <Switch defaultChecked aria-label="On" />
            <Switch aria-label="Off" />
            <Checkbox defaultChecked aria-label="Ticked" />
            <Checkbox checked="indeterminate" aria-label="Mixed" />
            <Checkbox aria-label="Clear" />
          </div>
          <Tabs defaultValue="one">
            <TabsList>
              <TabsTrigger value="one">Details</TabsTrigger>
              <TabsTrigger value="two">History</TabsTrigger>
            </TabsList>
            <TabsContent value="one" className="text-sm text-muted-foreground">
              Details panel
            </TabsContent>
            <TabsContent value="two">History panel</TabsContent>
          </Tabs>
        </div>
      </div>
    </div>
  )
}

const store = configureStore({ reducer: { admin: combineReducers({ importBatches: importBatchesReducer }) } })

createRoot(document.getElementById('root')!).render(
  <Provider store={store}>
    <Demo />
    <Toaster position="top-right" richColors closeButton />
  </Provider>,
)
