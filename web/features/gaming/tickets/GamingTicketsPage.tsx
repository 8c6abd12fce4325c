// "/admin/gaming-tickets": sell play time up front from a rate, with a live countdown on the server's
// clock and a printed card per ticket.
import * as React from 'react'
import { FilterIcon, PlusIcon, PrinterIcon, UserPlusIcon, XIcon } from 'lucide-react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { actionsHeader, DataTable, type DataTableColumn } from '@ui/data-table'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { useSingleFlight } from '@ui/use-single-flight'
import { AddCustomerDialog } from '@core/customers/AddCustomerDialog'
import { printGamingTicket, type PrintableGamingTicket } from './gamingTicketHtml'
import { RateFields } from './RateFields'
import {
  createGamingTicket,
  createGamingTicketRate,
  fetchGamingTicketRates,
  fetchGamingTickets,
  fetchGamingTicketTemplate,
  selectGamingTicketRates,
  selectGamingTickets,
  selectGamingTicketTemplate,
} from './ticketSlices'
import {
  amountInUsd,
  durationShort,
  moneyIn,
  rateBodyOf,
  rateDraftOf,
  rateReady,
  symbolOf,
  timeLeftText,
  type GamingTicket,
  type GamingTicketRate,
  type RateDraft,
  type TicketFilters,
} from './ticketRules'

export const TICKET_RELOAD_MS = 30_000

/** The server's clock now, ticking every second. */
function useServerNow(offset: number): number {
  const [now, setNow] = React.useState(() => Date.now())
  React.useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000)
    return () => clearInterval(timer)
  }, [])
  return now + offset
}

/** The loaded customers matching the text by name (any case) or phone; at most 8. */
export function matchCustomers(customers: Customer[], text: string): Customer[] {
  const q = text.trim().toLowerCase()
  if (!q) return []
  return customers
    .filter((c) => (c.name ?? '').toLowerCase().includes(q) || (c.phone ?? '').includes(q))
    .slice(0, 8)
}

function AddRateDialog({
  open,
  onOpenChange,
  businessCurrency,
  onCreated,
}: {
  open: boolean
  onOpenChange: (o: boolean) => void
  businessCurrency: string
  onCreated: (rate: GamingTicketRate) => void
}) {
  const dispatch = useAppDispatch()
  const [draft, setDraft] = React.useState<RateDraft>(() => rateDraftOf(null))
  const [adding, setAdding] = React.useState(false)
  React.useEffect(() => {
    if (!open) return
    setDraft(rateDraftOf(null))
  }, [open])
  const add = async () => {
    setAdding(true)
    const result = await dispatch(createGamingTicketRate(rateBodyOf(draft, true)))
    setAdding(false)
    if (!createGamingTicketRate.fulfilled.match(result)) {
      toast.error('Failed to add rate')
      return
    }
    void dispatch(fetchGamingTicketRates())
    onCreated(result.payload)
    toast.success('Rate added')
    onOpenChange(false)
  }
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Add New Duration / Rate</DialogTitle>
          <DialogDescription className="sr-only">A duration preset and its price</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
          <RateFields idPrefix="inline-rate" draft={draft} onChange={setDraft} businessCurrency={businessCurrency} />
        </div>
        <DialogFooter>
          <Button variant="outline" disabled={adding} onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={adding || !rateReady(draft)} onClick={() => void add()}>
            {adding ? 'Adding...' : 'Add Rate'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function CreateTicketDialog({
  open,
  onOpenChange,
  onCreated,
}: {
  open: boolean
  onOpenChange: (o: boolean) => void
  onCreated: (t: GamingTicket) => void
}) {
  const dispatch = useAppDispatch()
  const { currency: businessCurrency, rates: usdRates } = useCurrency()
  const customers = useAppSelector(selectCustomers) as Customer[]
  const rates = useAppSelector(selectGamingTicketRates).items.filter((r) => r.isActive)
  const flight = useSingleFlight()
  const [search, setSearch] = React.useState('')
  const [customer, setCustomer] = React.useState<Customer | null>(null)
  const [name, setName] = React.useState('')
  const [users, setUsers] = React.useState('1')
  const [rateId, setRateId] = React.useState('')
  const [amount, setAmount] = React.useState('')
  const [currency, setCurrency] = React.useState('')
  const [addingCustomer, setAddingCustomer] = React.useState(false)
  const [addingRate, setAddingRate] = React.useState(false)
  const allRates = useAppSelector(selectGamingTicketRates).items

  React.useEffect(() => {
    if (!open) return
    setSearch('')
    setCustomer(null)
    setName('')
    setUsers('1')
    setRateId('')
    setAmount('')
    setCurrency('')
  }, [open])

  const pickRate = (rate: GamingTicketRate | undefined) => {
    setRateId(rate?.id ?? '')
    if (!rate) return
    setAmount(String(rate.price))
    setCurrency(rate.currency || businessCurrency)
  }
  const chosen = allRates.find((r) => r.id === rateId)
  const code = currency || businessCurrency
  const matches = customer ? [] : matchCustomers(customers, search)

  const create = () =>
    flight.run(async (keyFor) => {
      const value = Number(amount)
      const typedUsers = Math.trunc(Number(users))
      const body = {
        ...(customer ? { customerId: String(customer.id) } : {}),
        ticketName: name.trim(),
        numberOfUsers: Number.isFinite(typedUsers) && typedUsers >= 1 ? typedUsers : 1,
        rateId,
        amount: value,
        currency: code,
        ...(() => {
          const usd = amountInUsd(value, code, usdRates)
          return usd === undefined ? {} : { amountInUSD: usd }
        })(),
      }
      const result = await dispatch(createGamingTicket({ ...body, idempotencyKey: keyFor(JSON.stringify(body)) }))
      if (!createGamingTicket.fulfilled.match(result)) {
        toastRefusal('Failed to create ticket', result.payload)
        return false
      }
      toast.success(`Ticket ${result.payload.ticket.ticketNumber} created`)
      onOpenChange(false)
      onCreated(result.payload.ticket)
      return true
    })

  return (
    <>
      <Dialog open={open} onOpenChange={onOpenChange}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>Create Gaming Ticket</DialogTitle>
            <DialogDescription className="sr-only">A block of play time from a rate</DialogDescription>
          </DialogHeader>
          <div className="grid gap-4">
            <div className="grid gap-2">
              <Label htmlFor="ticket-customer">Customer (optional)</Label>
              {customer ? (
                <div className="flex items-center justify-between rounded-md border border-border px-3 py-2 text-sm">
                  <span>{customer.name}</span>
                  <Button variant="ghost" size="icon" aria-label="Clear customer" onClick={() => setCustomer(null)}>
                    <XIcon />
                  </Button>
                </div>
              ) : (
                <div className="relative flex gap-2">
                  <Input
                    id="ticket-customer"
                    placeholder="Search customer by name/phone, or leave blank for walk-in"
                    value={search}
                    onChange={(e) => setSearch(e.target.value)}
                  />
                  <Button variant="outline" size="icon" title="Add new customer" aria-label="Add new customer" onClick={() => setAddingCustomer(true)}>
                    <UserPlusIcon />
                  </Button>
                  {matches.length > 0 && (
                    <ul className="absolute top-full z-10 mt-1 w-full rounded-md border border-border bg-background shadow" role="listbox">
                      {matches.map((c) => (
                        <li key={String(c.id)}>
                          <button
                            type="button"
                            className="w-full px-3 py-2 text-left text-sm hover:bg-muted"
                            onClick={() => {
                              setCustomer(c)
                              setSearch('')
                            }}
                          >
                            {c.phone ? `${c.name} — ${c.phone}` : c.name}
                          </button>
                        </li>
                      ))}
                    </ul>
                  )}
                </div>
              )}
            </div>
            <div className="grid grid-cols-2 gap-4">
              <div className="grid gap-2">
                <Label htmlFor="ticket-name">Ticket Name *</Label>
                <Input id="ticket-name" placeholder="e.g. Birthday Party" value={name} onChange={(e) => setName(e.target.value)} />
              </div>
              <div className="grid gap-2">
                <Label htmlFor="ticket-users">Number of Users</Label>
                <Input id="ticket-users" type="number" min={1} value={users} onChange={(e) => setUsers(e.target.value)} />
              </div>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="ticket-rate">Duration *</Label>
              <div className="flex gap-2">
                <select
                  id="ticket-rate"
                  className={inputClasses}
                  value={rateId}
                  onChange={(e) => pickRate(allRates.find((r) => r.id === e.target.value))}
                >
                  <option value="">Select duration</option>
                  {rates.map((r) => (
                    <option key={r.id} value={r.id}>
                      {r.label}
                    </option>
                  ))}
                </select>
                <Button variant="outline" onClick={() => setAddingRate(true)}>
                  <PlusIcon />
                  Add new
                </Button>
              </div>
              {rates.length === 0 && (
                <p className="text-xs text-muted-foreground">
                  No rates configured yet — add one above, or in Settings → Gaming Ticket Rates.
                </p>
              )}
            </div>
            <div className="grid gap-2">
              <Label htmlFor="ticket-amount">Amount *</Label>
              <div className="flex items-center gap-2">
                <span className="text-sm text-muted-foreground">{symbolOf(code).trim()}</span>
                <Input id="ticket-amount" type="number" min={0} step="0.01" value={amount} onChange={(e) => setAmount(e.target.value)} />
              </div>
              <p className="text-xs text-muted-foreground">
                Currency is set by the selected duration's rate — configure it in Settings → Gaming Ticket Rates.
              </p>
              {chosen && (
                <p className="text-xs text-muted-foreground">{`Session will run for ${durationShort(chosen.durationMinutes)} from the moment the ticket is created.`}</p>
              )}
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button disabled={flight.busy || !name.trim() || !rateId || amount === ''} onClick={() => void create()}>
              {flight.busy ? 'Creating...' : 'Create Ticket'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <AddCustomerDialog
        open={addingCustomer}
        onOpenChange={setAddingCustomer}
        initialName={search}
        onCreated={(c) => {
          setCustomer(c)
          setSearch('')
        }}
      />
      <AddRateDialog open={addingRate} onOpenChange={setAddingRate} businessCurrency={businessCurrency} onCreated={pickRate} />
    </>
  )
}

export default function GamingTicketsPage() {
  const dispatch = useAppDispatch()
  const { currency: businessCurrency } = useCurrency()
  const settings = useAppSelector(selectBusinessSettings)
  const template = useAppSelector(selectGamingTicketTemplate).config
  const { items, loading, clockOffset } = useAppSelector(selectGamingTickets)
  const [filters, setFilters] = React.useState<TicketFilters>({ status: 'all' })
  const [showFilters, setShowFilters] = React.useState(false)
  const [creating, setCreating] = React.useState(false)
  const now = useServerNow(clockOffset)
  const filtered = Boolean(filters.dateFrom || filters.dateTo || filters.search?.trim() || (filters.status && filters.status !== 'all'))

  React.useEffect(() => {
    void dispatch(fetchGamingTicketRates())
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
    void dispatch(fetchSettings())
    void dispatch(fetchGamingTicketTemplate())
  }, [dispatch])
  React.useEffect(() => {
    void dispatch(fetchGamingTickets(filters))
    const timer = setInterval(() => void dispatch(fetchGamingTickets(filters)), TICKET_RELOAD_MS)
    return () => clearInterval(timer)
  }, [dispatch, filters])

  const print = (t: GamingTicket) => {
    const code = t.currency || businessCurrency
    const view: PrintableGamingTicket = {
      ticketNumber: t.ticketNumber,
      ticketName: t.ticketName,
      customerName: t.customer?.name ?? null,
      numberOfUsers: t.numberOfUsers,
      durationMinutes: t.durationMinutes,
      amount: Number(t.amount) || 0,
      currencySymbol: symbolOf(code),
      startTime: t.startTime,
      expiresAt: t.expiresAt,
    }
    printGamingTicket(
      [
        view,
        settings?.name || 'My Business',
        template,
        { logoUrl: settings?.logoUrl ?? null, phone: settings?.phone ?? null, email: settings?.email ?? null, address: settings?.address ?? null },
      ],
      (m) => toast.error(m),
    )
  }

  const columns: DataTableColumn<GamingTicket>[] = [
    { header: 'Ticket #', render: (t) => <span className="font-mono text-sm">{t.ticketNumber}</span> },
    { header: 'Ticket Name', render: (t) => t.ticketName },
    { header: 'Customer', render: (t) => t.customer?.name || 'Walk-in' },
    { header: 'Users', render: (t) => t.numberOfUsers },
    { header: 'Duration', render: (t) => durationShort(t.durationMinutes) },
    { header: 'Amount', render: (t) => moneyIn(t.currency || businessCurrency, t.amount) },
    {
      header: 'Time Left',
      render: (t) => {
        const left = timeLeftText(t, now)
        return <span className={left === 'Ended' ? 'text-muted-foreground' : 'font-mono font-medium text-green-600 dark:text-green-400'}>{left}</span>
      },
    },
    {
      header: actionsHeader,
      className: 'w-12 text-right',
      render: (t) => (
        <Button variant="ghost" size="icon" title="Print ticket" aria-label="Print ticket" onClick={() => print(t)}>
          <PrinterIcon />
        </Button>
      ),
    },
  ]

  const set = (patch: TicketFilters) => setFilters((f) => ({ ...f, ...patch }))
  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Gaming Tickets</h1>
          <p className="text-sm text-muted-foreground">Create time-based gaming tickets for customers — status auto-updates when time runs out</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => setShowFilters((v) => !v)}>
            <FilterIcon />
            Filter
          </Button>
          <Button onClick={() => setCreating(true)}>
            <PlusIcon />
            Create Ticket
          </Button>
        </div>
      </div>
      {showFilters && (
        <div className="flex flex-wrap items-end gap-3 rounded-lg border border-border p-4">
          <select aria-label="Status" className={inputClasses + ' w-40'} value={filters.status ?? 'all'} onChange={(e) => set({ status: e.target.value })}>
            <option value="all">All Statuses</option>
            <option value="Active">Active</option>
            <option value="Ended">Ended</option>
          </select>
          <Input aria-label="From date" type="date" className="w-40" value={filters.dateFrom ?? ''} onChange={(e) => set({ dateFrom: e.target.value })} />
          <Input aria-label="To date" type="date" className="w-40" value={filters.dateTo ?? ''} onChange={(e) => set({ dateTo: e.target.value })} />
          <Input
            aria-label="Search tickets"
            className="w-64"
            placeholder="Search by ticket/customer name..."
            value={filters.search ?? ''}
            onChange={(e) => set({ search: e.target.value })}
          />
          {filtered && (
            <Button variant="ghost" onClick={() => setFilters({ status: 'all' })}>
              Clear
            </Button>
          )}
        </div>
      )}
      <DataTable
        columns={columns}
        data={items}
        loading={loading && items.length === 0}
        keyExtractor={(t) => t.id}
        emptyMessage={filtered ? 'No tickets match the selected filters.' : 'No gaming tickets created yet.'}
      />
      <CreateTicketDialog
        open={creating}
        onOpenChange={setCreating}
        onCreated={(t) => {
          void dispatch(fetchGamingTickets(filters))
          print(t)
        }}
      />
    </div>
  )
}
