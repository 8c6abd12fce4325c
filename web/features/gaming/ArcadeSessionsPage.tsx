// "/admin/arcade/sessions": start timed sessions on stations, add snacks and custom items, end them and
// collect the payment, which the server records as one sale; its receipt prints as a sales invoice. Times
// and charges are the server's; the elapsed time runs on the server's clock.
import * as React from 'react'
import { EyeIcon, PlayIcon, SearchIcon, SettingsIcon, Trash2Icon, XIcon } from 'lucide-react'
import { Link } from 'react-router'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchInvoiceTemplate, selectInvoiceTemplate } from '@core/invoiceTemplate/invoiceTemplateSlice'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { CustomerQuickSearch, useCustomerQuickSearch, type Customer } from '@ui/customer-quick-search'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { openInvoicePrintWindow } from '@ui/print/invoicePrinter'
import { useSingleFlight } from '@ui/use-single-flight'
import { cn } from '@ui/utils'
import {
  arcadeCounts,
  arcadeFilters,
  arcadePaymentMethods,
  arcadeStatusBadge,
  customPrice,
  elapsedText,
  filterArcadeSessions,
  minutesText,
  quantityOf,
  sessionReceipt,
  sessionTypeLabel,
  stationLabel,
  type ArcadeFilter,
  type ArcadePaymentMethod,
  type ArcadeSession,
} from './arcadeRules'
import {
  addSessionItem,
  arcadeSetup,
  checkoutSession,
  closeSession,
  deleteSession,
  fetchDashboard,
  fetchSessions,
  removeSessionItem,
  selectArcadeActionLoading,
  selectArcadeClockOffset,
  selectArcadeDashboard,
  selectArcadeSessions,
  selectArcadeSessionsLoading,
  selectArcadeSessionTypes,
  selectArcadeStations,
  startSession,
  updateSessionCustomer,
} from './arcadeSlice'
import { durationText, elapsedSeconds, startTimeText, toNumber } from './gamingRules'
import { useMoney } from './useMoney'
import { useProductSearch, type ProductHit } from './productSearch'

export const REDRAW_MS = 1000
export const RELOAD_MS = 5000

const failure = (payload: unknown, fallback: string) => (typeof payload === 'string' && payload) || fallback

// ------------------------------------------------------------------------------------------- start

/** A start dialog's customer: a pick from the search, or the typed text as a walk-in name (both lounges). */
export function CustomerField({
  picked,
  onPick,
  text,
  onText,
}: {
  picked: Customer | null
  onPick: (c: Customer | null) => void
  text: string
  onText: (t: string) => void
}) {
  const { results } = useCustomerQuickSearch(picked ? '' : text)
  if (picked) {
    return (
      <div className="flex items-center justify-between gap-2 rounded-md border border-border px-3 py-2 text-sm">
        <span className="font-medium">{picked.name}</span>
        <Button variant="ghost" size="icon" aria-label="Clear customer" onClick={() => onPick(null)}>
          <XIcon />
        </Button>
      </div>
    )
  }
  return (
    <div className="relative">
      <SearchIcon className="pointer-events-none absolute left-3 top-[1.125rem] size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
      <Input
        id="start-customer"
        className="pl-9"
        autoComplete="off"
        placeholder="Search customer..."
        value={text}
        onChange={(e) => onText(e.target.value)}
      />
      {text.trim() && results.length > 0 && (
        <ul role="listbox" aria-label="Customers found" className="mt-1 rounded-md border border-border bg-popover shadow-sm">
          {results.map((c) => (
            <li key={c.id} role="option" aria-selected={false}>
              <button
                type="button"
                className="flex w-full gap-1 px-3 py-2 text-left text-sm hover:bg-accent"
                onClick={() => {
                  onPick(c)
                  onText('')
                }}
              >
                <span className="font-medium">{c.name}</span>
                {c.phone && <span className="text-muted-foreground">{`· ${c.phone}`}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  )
}

function StartDialog({ open, onOpenChange, onStarted }: { open: boolean; onOpenChange: (o: boolean) => void; onStarted: () => void }) {
  const dispatch = useAppDispatch()
  const { symbol } = useCurrency()
  const stations = useAppSelector(selectArcadeStations).filter((t) => t.status === 'Available')
  const allTypes = useAppSelector(selectArcadeSessionTypes)
  const types = allTypes.filter((t) => t.isActive)
  const busy = useAppSelector(selectArcadeActionLoading)
  const [tableId, setTableId] = React.useState('')
  const [typeId, setTypeId] = React.useState('')
  const [customer, setCustomer] = React.useState<Customer | null>(null)
  const [walkIn, setWalkIn] = React.useState('')
  const [notes, setNotes] = React.useState('')
  React.useEffect(() => {
    if (!open) return
    setTableId(stations[0]?.id ?? '')
    setTypeId(types[0]?.id ?? '')
    setCustomer(null)
    setWalkIn('')
    setNotes('')
    // only on opening
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open])

  const submit = async () => {
    if (!tableId || busy) return
    const result = await dispatch(
      startSession({
        tableId,
        player1Id: customer ? String(customer.id) : null,
        customerName: customer ? customer.name : walkIn.trim() || null,
        ...(typeId ? { sessionTypeId: typeId } : {}),
        notes: notes.trim() || null,
      }),
    )
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error(failure(result.payload, 'Failed to start session'))
      return
    }
    toast.success('Session started')
    onOpenChange(false)
    onStarted()
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Start Session</DialogTitle>
          <DialogDescription className="sr-only">Pick a station, a billing rate and optionally a customer</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
          <div className="grid gap-2">
            <Label htmlFor="start-station">Station</Label>
            <select id="start-station" className={inputClasses} value={tableId} onChange={(e) => setTableId(e.target.value)}>
              {stations.length === 0 && <option value="">No stations available</option>}
              {stations.map((t) => (
                <option key={t.id} value={t.id}>
                  {stationLabel(t)}
                </option>
              ))}
            </select>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="start-type">Session Type (billing rate)</Label>
            <select id="start-type" className={inputClasses} value={typeId} onChange={(e) => setTypeId(e.target.value)}>
              <option value="">No rate — free play (items only)</option>
              {types.map((t) => (
                <option key={t.id} value={t.id}>
                  {sessionTypeLabel(t, symbol)}
                </option>
              ))}
            </select>
            {allTypes.length === 0 && (
              <p className="text-xs text-muted-foreground">
                {'No session types yet. '}
                <Link to="/admin/arcade/session-types" className="font-medium text-primary underline">
                  Add one
                </Link>
                {' to bill by time.'}
              </p>
            )}
          </div>
          <div className="grid gap-2">
            <Label htmlFor="start-customer">Customer (optional)</Label>
            <CustomerField picked={customer} onPick={setCustomer} text={walkIn} onText={setWalkIn} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="start-notes">Notes</Label>
            <Input id="start-notes" placeholder="Optional" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={!tableId || busy} onClick={() => void submit()}>
            {busy ? 'Starting...' : 'Start Session'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

// ------------------------------------------------------------------------------------------ manage

function AddItem({ session, onAdded }: { session: ArcadeSession; onAdded: () => void }) {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const busy = useAppSelector(selectArcadeActionLoading)
  const [custom, setCustom] = React.useState(false)
  const [name, setName] = React.useState('')
  const [price, setPrice] = React.useState('')
  const [quantity, setQuantity] = React.useState('1')
  const [text, setText] = React.useState('')
  const [product, setProduct] = React.useState<ProductHit | null>(null)
  const results = useProductSearch(custom || product ? '' : text)

  const reset = () => {
    setName('')
    setPrice('')
    setQuantity('1')
    setText('')
    setProduct(null)
  }
  const switchTo = (toCustom: boolean) => {
    reset()
    setCustom(toCustom)
  }
  const unitPrice = customPrice(price)
  const ready = custom ? name.trim() !== '' && unitPrice !== null : product !== null

  const add = async () => {
    if (!ready || busy) return
    const result = await dispatch(
      addSessionItem(
        custom
          ? { sessionId: session.id, productName: name.trim(), unitPrice: unitPrice ?? 0, quantity: quantityOf(quantity) }
          : {
              sessionId: session.id,
              productId: String(product?.id),
              productName: product?.name ?? '',
              unitPrice: toNumber(product?.price),
              quantity: quantityOf(quantity),
            },
      ),
    )
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error(failure(result.payload, 'Failed to add item'))
      return
    }
    toast.success('Item added')
    reset()
    onAdded()
  }

  return (
    <section className="grid gap-3 rounded-lg border border-border p-3" aria-label={custom ? 'Add Custom Item' : 'Add Product'}>
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold">{custom ? 'Add Custom Item' : 'Add Product'}</h3>
        <Button variant="link" size="sm" onClick={() => switchTo(!custom)}>
          {custom ? 'Search catalog instead' : 'Custom item'}
        </Button>
      </div>
      {custom ? (
        <div className="grid grid-cols-[1fr_8rem] gap-2">
          <div className="grid gap-1">
            <Label htmlFor="item-name">Item name</Label>
            <Input id="item-name" value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="grid gap-1">
            <Label htmlFor="item-price">Price</Label>
            <Input id="item-price" type="number" min={0} step={0.01} value={price} onChange={(e) => setPrice(e.target.value)} />
          </div>
        </div>
      ) : product ? (
        <div className="flex items-center justify-between rounded-md border border-border px-3 py-2 text-sm">
          <span>
            {product.name} <span className="text-muted-foreground">{formatMoney(product.price)}</span>
          </span>
          <Button variant="ghost" size="icon" aria-label="Clear product" onClick={() => setProduct(null)}>
            <XIcon />
          </Button>
        </div>
      ) : (
        <div className="relative">
          <SearchIcon className="pointer-events-none absolute left-3 top-[1.125rem] size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
          <Input className="pl-9" placeholder="Search products..." aria-label="Search products..." value={text} onChange={(e) => setText(e.target.value)} />
          {text.trim() && results.length > 0 && (
            <ul role="listbox" aria-label="Products found" className="mt-1 rounded-md border border-border bg-popover shadow-sm">
              {results.map((p) => (
                <li key={p.id} role="option" aria-selected={false}>
                  <button
                    type="button"
                    className="flex w-full justify-between px-3 py-2 text-left text-sm hover:bg-accent"
                    onClick={() => {
                      setProduct(p)
                      setText('')
                    }}
                  >
                    <span>{p.name}</span>
                    <span className="text-muted-foreground">{formatMoney(p.price)}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
      <div className="flex items-end gap-2">
        <div className="grid gap-1">
          <Label htmlFor="item-quantity">Quantity</Label>
          <Input id="item-quantity" className="w-24" type="number" min={1} value={quantity} onChange={(e) => setQuantity(e.target.value)} />
        </div>
        <Button className="ml-auto" disabled={!ready || busy} onClick={() => void add()}>
          Add
        </Button>
      </div>
    </section>
  )
}

/** The server's clock now, from this machine's clock and the offset; redraws every second while `running`. */
function useServerNow(running: boolean): number {
  const offset = useAppSelector(selectArcadeClockOffset)
  const [now, setNow] = React.useState(() => Date.now())
  React.useEffect(() => {
    if (!running) return
    setNow(Date.now())
    const timer = setInterval(() => setNow(Date.now()), REDRAW_MS)
    return () => clearInterval(timer)
  }, [running])
  return now + offset
}

function Row({ label, value, strong = false }: { label: string; value: string; strong?: boolean }) {
  return (
    <div className={cn('flex justify-between', strong && 'border-t border-border pt-2 font-semibold')}>
      <span>{label}</span>
      <span>{value}</span>
    </div>
  )
}

function ManageDialog({ sessionId, onClose, onChanged }: { sessionId: string | null; onClose: () => void; onChanged: () => void }) {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const session = useAppSelector(selectArcadeSessions).find((s) => s.id === sessionId) ?? null
  const busy = useAppSelector(selectArcadeActionLoading)
  const settings = useAppSelector(selectBusinessSettings)
  const template = useAppSelector(selectInvoiceTemplate)
  const { symbol, invoiceTerms } = useCurrency()
  const [method, setMethod] = React.useState<ArcadePaymentMethod>('Cash')
  const collect = useSingleFlight()
  const open = sessionId !== null
  const active = session?.status === 'Active'
  const now = useServerNow(open)

  React.useEffect(() => setMethod('Cash'), [sessionId])
  // While open, the list (and so this session) reloads every 5 seconds.
  React.useEffect(() => {
    if (!open) return
    const timer = setInterval(() => void dispatch(fetchSessions()), RELOAD_MS)
    return () => clearInterval(timer)
  }, [dispatch, open])

  const reload = () => void dispatch(fetchSessions())

  const remove = async (itemId: string) => {
    if (!session) return
    const result = await dispatch(removeSessionItem({ sessionId: session.id, itemId }))
    if (result.meta.requestStatus !== 'fulfilled') toast.error(failure(result.payload, 'Failed to remove'))
    else reload()
  }
  const setCustomer = async (customer: Customer | null) => {
    if (!session) return
    const result = await dispatch(updateSessionCustomer({ sessionId: session.id, customerId: customer ? String(customer.id) : null }))
    if (result.meta.requestStatus !== 'fulfilled') toast.error(failure(result.payload, 'Failed to update customer'))
    reload()
  }
  const end = async () => {
    if (!session || busy) return
    const result = await dispatch(closeSession({ id: session.id }))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error(failure(result.payload, 'Failed to close session'))
      return
    }
    toast.success('Session closed — ready for checkout')
    onChanged()
  }
  const pay = () => {
    if (!session) return
    void collect
      .run(async (keyFor) => {
        const request = { id: session.id, paymentMethod: method }
        const result = await dispatch(checkoutSession({ ...request, idempotencyKey: keyFor(JSON.stringify(request)) }))
        if (checkoutSession.rejected.match(result)) {
          toast.error(failure(result.payload, 'Failed to checkout'))
          return false
        }
        toast.success('Payment collected')
        try {
          openInvoicePrintWindow(
            sessionReceipt(session, method, result.payload, {
              name: settings?.name,
              phone: settings?.phone,
              email: settings?.email,
              address: settings?.address,
              symbol,
              invoiceTerms,
              template,
            }),
            { notify: (m) => toast.error(m) },
          )
        } catch {
          // A refused or failed print window prints nothing; the payment stands.
        }
        onClose()
        onChanged()
        return true
      })
      .catch(() => toast.error('Failed to checkout'))
  }

  const station = session?.table?.name ?? 'Session'
  const tax = toNumber(session?.taxAmount)
  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-xl">
        <DialogHeader>
          <DialogTitle>{`Manage Session — ${station}`}</DialogTitle>
          <DialogDescription className="sr-only">The session's time, customer, items and payment</DialogDescription>
        </DialogHeader>
        {!session ? (
          <p className="py-6 text-center text-sm text-muted-foreground">Loading session...</p>
        ) : (
          <div className="grid gap-4">
            <dl className="grid grid-cols-3 gap-3 text-sm">
              <div>
                <dt className="text-muted-foreground">Session Type</dt>
                <dd className="font-medium">{session.sessionTypeName || 'Free play'}</dd>
              </div>
              <div>
                <dt className="text-muted-foreground">Started</dt>
                <dd className="font-medium">{startTimeText(session.startTime)}</dd>
              </div>
              <div>
                <dt className="text-muted-foreground">{active ? 'Elapsed' : 'Duration'}</dt>
                <dd className="font-medium" data-testid="session-time">
                  {active ? elapsedText(elapsedSeconds(session.startTime, now)) : `${minutesText(session.durationMinutes)} min`}
                </dd>
              </div>
            </dl>
            {session.status !== 'Paid' ? (
              <div className="grid gap-2" role="group" aria-label="Customer">
                <span className="text-sm font-medium">Customer</span>
                <CustomerQuickSearch
                  value={session.customerName ? { id: session.player1Id ?? '', name: session.customerName } : null}
                  onChange={(c) => void setCustomer(c)}
                  placeholder="Search customer..."
                />
              </div>
            ) : (
              <p className="text-sm">
                <span className="text-muted-foreground">Customer </span>
                <span className="font-medium">{session.customerName || '—'}</span>
              </p>
            )}
            {active && <AddItem session={session} onAdded={reload} />}
            <section className="grid gap-1" aria-label="Items">
              {(session.items ?? []).map((i) => (
                <div key={i.id} className="flex items-center justify-between text-sm">
                  <span>{`${i.productName || 'Item'} × ${i.quantity}`}</span>
                  <span className="flex items-center gap-2">
                    {formatMoney(i.totalPrice)}
                    {active && (
                      <Button variant="ghost" size="icon" aria-label={`Remove ${i.productName || 'Item'}`} onClick={() => void remove(i.id)}>
                        <Trash2Icon className="text-red-600" />
                      </Button>
                    )}
                  </span>
                </div>
              ))}
            </section>
            {session.status === 'Completed' && (
              <>
                <section className="grid gap-1 rounded-lg bg-muted/50 p-3 text-sm" aria-label="Bill">
                  <Row label="Session charge" value={formatMoney(session.sessionCharge)} />
                  <Row label="Items" value={formatMoney(session.itemsTotal)} />
                  {tax > 0 && <Row label="Tax" value={formatMoney(tax)} />}
                  <Row label="Total" value={formatMoney(session.totalAmount)} strong />
                </section>
                <div className="grid gap-2">
                  <Label htmlFor="payment-method">Payment Method</Label>
                  <select id="payment-method" className={inputClasses} value={method} onChange={(e) => setMethod(e.target.value as ArcadePaymentMethod)}>
                    {arcadePaymentMethods.map((m) => (
                      <option key={m} value={m}>
                        {m}
                      </option>
                    ))}
                  </select>
                </div>
              </>
            )}
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Close
          </Button>
          {session && active && (
            <Button disabled={busy} onClick={() => void end()}>
              {busy ? 'Closing...' : 'End Session'}
            </Button>
          )}
          {session?.status === 'Completed' && (
            <Button disabled={collect.busy} onClick={pay}>
              {collect.busy ? 'Processing...' : `Collect ${formatMoney(session.totalAmount)}`}
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

// -------------------------------------------------------------------------------------------- page

export default function ArcadeSessionsPage() {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const sessions = useAppSelector(selectArcadeSessions)
  const stations = useAppSelector(selectArcadeStations)
  const dashboard = useAppSelector(selectArcadeDashboard)
  const settings = useAppSelector(selectBusinessSettings)
  const loading = useAppSelector(selectArcadeSessionsLoading)
  const busy = useAppSelector(selectArcadeActionLoading)
  const [filter, setFilter] = React.useState<ArcadeFilter>('all')
  const [starting, setStarting] = React.useState(false)
  const [managing, setManaging] = React.useState<string | null>(null)
  const [removing, setRemoving] = React.useState<ArcadeSession | null>(null)
  const [loaded, setLoaded] = React.useState(false)

  const reloadAll = React.useCallback(() => {
    void dispatch(fetchSessions())
    void dispatch(arcadeSetup.fetchTables())
    void dispatch(fetchDashboard())
  }, [dispatch])
  React.useEffect(() => {
    void dispatch(fetchSessions()).then(() => setLoaded(true))
    void dispatch(arcadeSetup.fetchTables())
    void dispatch(arcadeSetup.fetchSessionTypes())
    void dispatch(fetchDashboard())
    void dispatch(fetchInvoiceTemplate())
    if (!settings) void dispatch(fetchSettings())
    // only on opening
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch])

  const counts = arcadeCounts(sessions)
  const stats = dashboard?.stats
  const anyFree = stations.some((t) => t.status === 'Available')

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteSession(removing.id))
    setRemoving(null)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Session removed')
      reloadAll()
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to delete session')
    }
  }

  const columns: DataTableColumn<ArcadeSession>[] = [
    { header: 'Station', render: (s) => <span className="font-medium text-foreground">{s.table?.name ?? '—'}</span> },
    { header: 'Customer', render: (s) => s.customerName || '—' },
    { header: 'Started', render: (s) => startTimeText(s.startTime) },
    { header: 'Duration', render: (s) => (s.endTime ? durationText(s.durationMinutes) : 'Active') },
    {
      header: 'Status',
      render: (s) => {
        const badge = arcadeStatusBadge(s.status)
        return <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', badge.className)}>{badge.label}</span>
      },
    },
    { header: 'Bill', render: (s) => (s.status === 'Active' ? '—' : <span className="font-medium">{formatMoney(s.totalAmount)}</span>) },
    {
      header: 'Actions',
      className: 'w-40 text-right',
      render: (s) => {
        const manage = s.status === 'Active' || s.status === 'Completed'
        return (
          <div className="flex justify-end gap-1">
            <Button variant="outline" size="sm" aria-label={`${manage ? 'Manage' : 'View'} ${s.table?.name ?? 'session'}`} onClick={() => setManaging(s.id)}>
              {manage ? <SettingsIcon /> : <EyeIcon />}
              {manage ? 'Manage' : 'View'}
            </Button>
            <Button variant="ghost" size="icon" aria-label={`Delete session on ${s.table?.name ?? ''}`} onClick={() => setRemoving(s)}>
              <Trash2Icon className="text-red-600" />
            </Button>
          </div>
        )
      },
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Sessions</h1>
          <p className="text-sm text-muted-foreground">Start, manage and collect payment for arcade sessions</p>
        </div>
        <Button disabled={!anyFree} onClick={() => setStarting(true)}>
          <PlayIcon />
          Start Session
        </Button>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {[
          ['Active Sessions', String(stats?.activeSessions ?? 0)],
          ['Pending Payment', String(counts.Completed)],
          ['Available Stations', String(stats?.availableTables ?? 0)],
          ["Today's Revenue", formatMoney(stats?.todayRevenue)],
        ].map(([label, value]) => (
          <div key={label} className="rounded-lg border border-border bg-card p-4" role="group" aria-label={label}>
            <p className="text-sm text-muted-foreground">{label}</p>
            <p className="text-2xl font-semibold text-foreground">{value}</p>
          </div>
        ))}
      </div>
      <div className="flex flex-wrap gap-2" role="group" aria-label="Filter sessions">
        {arcadeFilters.map((f) => (
          <Button key={f.value} size="sm" variant={filter === f.value ? 'default' : 'outline'} aria-pressed={filter === f.value} onClick={() => setFilter(f.value)}>
            {`${f.label} (${counts[f.value]})`}
          </Button>
        ))}
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={filterArcadeSessions(sessions, filter)}
          loading={(loading || !loaded) && sessions.length === 0}
          emptyMessage="No sessions found."
          keyExtractor={(s) => s.id}
        />
      </div>
      <StartDialog open={starting} onOpenChange={setStarting} onStarted={reloadAll} />
      <ManageDialog sessionId={managing} onClose={() => setManaging(null)} onChanged={reloadAll} />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={busy}
        title="Delete Session"
        description={
          <>
            {'Delete the session on '}
            <strong>{removing?.table?.name ?? ''}</strong>
            {'? '}
            {removing?.status === 'Active' ? 'The station will be freed.' : 'This cannot be undone.'}
          </>
        }
      />
    </div>
  )
}
