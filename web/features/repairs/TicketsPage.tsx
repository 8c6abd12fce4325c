// "/admin/tickets": the repair tickets as cards, filtered and searched on the server, with the detail
// dialog. A technician sees "My Assigned Tickets": the server lists only theirs.
import { useCallback, useEffect, useMemo, useState } from 'react'
import { useNavigate } from 'react-router'
import { Download, Plus } from 'lucide-react'
import { userPasses } from '@core/routing/access'
import { AccessDeniedScreen } from '@core/routing/guards'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { exportCsv } from '@ui/export/exportCsv'
import { SearchInput } from '@ui/search-input'
import { TablePagination } from '@ui/table-pagination'
import {
  fetchTicketDetail,
  fetchTicketStaff,
  fetchTickets,
  selectAdminTickets,
  setSelectedTicket,
} from './adminTicketsSlice'
import { fetchTicketStatuses, selectTicketStatuses } from './ticketStatusesSlice'
import { StatusBadge } from './StatusBadge'
import { TicketDetailDialog } from './TicketDetailDialog'
import { loadInvoiceTemplate, printRepairTicket } from './printing'
import type { InvoiceTemplateConfig } from '@ui/print/invoiceTemplate'
import {
  PRIORITIES,
  PRIORITY_COLORS,
  readableColor,
  TICKET_CSV_HEADERS,
  showingText,
  statusNames,
  ticketCsvRows,
  toNumber,
  type RepairTicket,
} from './ticketRules'

const PAGE_SIZE = 20

export default function TicketsPage() {
  const user = useAppSelector((state) => state.auth.user)
  if (!userPasses(user, 'create_tickets')) return <AccessDeniedScreen />
  return <TicketList role={String(user?.role ?? '')} />
}

function TicketList({ role }: { role: string }) {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { fmt, symbol, invoiceTerms } = useCurrency()
  const { items, total, loading, selectedTicket } = useAppSelector(selectAdminTickets)
  const { items: statuses } = useAppSelector(selectTicketStatuses)
  const settings = useAppSelector(selectBusinessSettings)
  const [template, setTemplate] = useState<InvoiceTemplateConfig | null>(null)
  const [page, setPage] = useState(1)
  const [status, setStatus] = useState('all')
  const [priority, setPriority] = useState('all')
  const [search, setSearch] = useState('')
  const [loadedOnce, setLoadedOnce] = useState(false)

  useEffect(() => {
    void dispatch(fetchTicketStatuses())
    void loadInvoiceTemplate().then(setTemplate)
    if (role === 'admin' || role === 'staff') void dispatch(fetchTicketStaff())
    if (!settings) void dispatch(fetchSettings())
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch, role])

  const load = useCallback(() => {
    void dispatch(fetchTickets({ page, status, search, limit: PAGE_SIZE })).then(() => setLoadedOnce(true))
  }, [dispatch, page, status, search])
  useEffect(load, [load])

  const shown = useMemo(() => (priority === 'all' ? items : items.filter((t) => (t.priority ?? 'Normal') === priority)), [items, priority])
  const open = (ticket: RepairTicket) => {
    dispatch(setSelectedTicket(ticket))
    void dispatch(fetchTicketDetail(ticket.id))
  }
  const print = (ticket: RepairTicket) =>
    printRepairTicket(ticket, {
      businessName: settings?.name || 'My Business',
      symbol,
      invoiceTerms,
      template,
      businessPhone: settings?.phone,
      businessEmail: settings?.email,
      businessAddress: settings?.address,
    })

  return (
    <div className="space-y-4 p-4 md:p-6">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold">{role === 'technician' ? 'My Assigned Tickets' : 'Repair Tickets'}</h1>
          <p className="text-sm text-muted-foreground">Manage repair and service tickets</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => exportCsv('tickets', TICKET_CSV_HEADERS, ticketCsvRows(items))}>
            <Download className="size-4" aria-hidden /> Export
          </Button>
          <Button onClick={() => navigate('/admin/tickets/new')}>
            <Plus className="size-4" aria-hidden /> New Ticket
          </Button>
        </div>
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          placeholder="Search by ticket #, customer, or device..."
          onSearch={(text) => {
            if (text.trim() === search) return
            setSearch(text.trim())
            setPage(1)
          }}
          className="w-full max-w-sm"
        />
        <select
          aria-label="Status filter"
          className="rounded-md border border-border bg-background px-2 py-2 text-sm"
          value={status}
          onChange={(e) => {
            setStatus(e.target.value)
            setPage(1)
          }}
        >
          <option value="all">All Status</option>
          {statusNames(statuses).map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
        <select
          aria-label="Priority filter"
          className="rounded-md border border-border bg-background px-2 py-2 text-sm"
          value={priority}
          onChange={(e) => setPriority(e.target.value)}
        >
          <option value="all">All Priority</option>
          {PRIORITIES.map((p) => (
            <option key={p} value={p}>
              {p}
            </option>
          ))}
        </select>
      </div>

      <p className="text-sm text-muted-foreground">{showingText(page, PAGE_SIZE, items.length, total)}</p>

      {loading && !loadedOnce ? (
        <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3" aria-busy="true">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} data-testid="ticket-placeholder" className="h-36 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : shown.length === 0 ? (
        <p className="py-10 text-center text-muted-foreground">No tickets found</p>
      ) : (
        <ul className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3" aria-label="Tickets">
          {shown.map((t) => (
            <li key={t.id}>
              <button
                type="button"
                onClick={() => open(t)}
                className="w-full space-y-1.5 rounded-lg border border-border bg-card p-4 text-left hover:shadow"
              >
                <div className="flex items-center justify-between gap-2">
                  <span className="font-mono text-sm font-semibold">{t.ticketNumber}</span>
                  <StatusBadge name={t.status} statuses={statuses} />
                </div>
                <div className="font-medium">{t.customerName}</div>
                <div className="text-sm text-muted-foreground">{t.deviceType || '—'}</div>
                <div className="line-clamp-2 text-sm">{t.issue}</div>
                <div className="flex flex-wrap justify-between gap-2 text-xs">
                  <span>{fmt(toNumber(t.estimatedCost))}</span>
                  <span style={{ color: readableColor(PRIORITY_COLORS[t.priority ?? 'Normal']) }}>Priority {t.priority ?? 'Normal'}</span>
                  {t.expectedCompletion && <span>Due Date {t.expectedCompletion.slice(0, 10)}</span>}
                </div>
              </button>
            </li>
          ))}
        </ul>
      )}

      {total > PAGE_SIZE && <TablePagination page={page} totalPages={Math.ceil(total / PAGE_SIZE)} onPageChange={setPage} />}

      <TicketDetailDialog
        ticket={selectedTicket}
        statuses={statuses}
        role={role}
        onClose={() => dispatch(setSelectedTicket(null))}
        onChanged={load}
        onPrint={print}
      />
    </div>
  )
}
