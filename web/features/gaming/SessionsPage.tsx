// "/admin/snooker/sessions": start games, add products to either side, close with a winner and collect
// each side's bill. Times and fees are the server's; the elapsed time runs on the server's clock.
import * as React from 'react'
import { EyeIcon, LayoutDashboardIcon, MinusIcon, PlayIcon, PlusIcon, SearchIcon, SettingsIcon, Trash2Icon, TrophyIcon, XIcon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { CustomerQuickSearch, type Customer } from '@ui/customer-quick-search'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { cn } from '@ui/utils'
import {
  durationText,
  elapsedSeconds,
  filterSessions,
  paymentMethods,
  pendingText,
  playerName,
  sessionFigures,
  sessionFilters,
  sessionTotal,
  sideBill,
  startTimeText,
  statusBadge,
  toNumber,
  type PaymentMethod,
  type SessionFilter,
  type Side,
  type SnookerSession,
} from './gamingRules'
import { useMoney } from './useMoney'
import { useProductSearch, type ProductHit } from './productSearch'
import {
  addSessionItem,
  checkoutPlayer,
  clearSessionDetail,
  closeSession,
  deleteSession,
  fetchSessionDetail,
  fetchSessions,
  removeSessionItem,
  selectClockOffset,
  selectSessionDetail,
  selectSnookerActionLoading,
  selectSnookerSessions,
  selectSnookerSessionTypes,
  selectSnookerTables,
  snookerSetup,
  startSession,
} from './snookerSlice'

const sides: Side[] = ['player1', 'player2']
export const ELAPSED_TICK_MS = 5000

/** The server's clock now, from this machine's clock and the offset; ticks every 5 s while `running`. */
function useServerNow(running: boolean): number {
  const offset = useAppSelector(selectClockOffset)
  const [now, setNow] = React.useState(() => Date.now())
  React.useEffect(() => {
    if (!running) return
    setNow(Date.now())
    const timer = setInterval(() => setNow(Date.now()), ELAPSED_TICK_MS)
    return () => clearInterval(timer)
  }, [running])
  return now + offset
}

// ------------------------------------------------------------------------------------------- start

function StartDialog({ open, onOpenChange, onStarted }: { open: boolean; onOpenChange: (o: boolean) => void; onStarted: () => void }) {
  const dispatch = useAppDispatch()
  const { symbol } = useCurrency()
  const tables = useAppSelector(selectSnookerTables).filter((t) => t.status === 'Available')
  const types = useAppSelector(selectSnookerSessionTypes).filter((t) => t.isActive)
  const busy = useAppSelector(selectSnookerActionLoading)
  const [tableId, setTableId] = React.useState('')
  const [typeId, setTypeId] = React.useState('')
  const [player1, setPlayer1] = React.useState<Customer | null>(null)
  const [player2, setPlayer2] = React.useState<Customer | null>(null)
  const [notes, setNotes] = React.useState('')
  React.useEffect(() => {
    if (!open) return
    setTableId(tables[0]?.id ?? '')
    setTypeId(types[0]?.id ?? '')
    setPlayer1(null)
    setPlayer2(null)
    setNotes('')
    // only on opening
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open])

  const submit = async () => {
    if (!tableId || !player1 || !player2 || busy) return
    if (String(player1.id) === String(player2.id)) {
      toast.error('Player 1 and Player 2 must be different')
      return
    }
    const result = await dispatch(
      startSession({
        tableId,
        ...(typeId ? { sessionTypeId: typeId } : {}),
        player1Id: String(player1.id),
        player2Id: String(player2.id),
        notes: notes.trim() || null,
      }),
    )
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to start session')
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
          <DialogTitle>Start New Session</DialogTitle>
          <DialogDescription className="sr-only">Pick a table, a game type and two players</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
          <div className="grid grid-cols-2 gap-4">
            <div className="grid gap-2">
              <Label htmlFor="start-table">Table *</Label>
              <select id="start-table" className={inputClasses} value={tableId} onChange={(e) => setTableId(e.target.value)}>
                <option value="">Select table...</option>
                {tables.map((t) => (
                  <option key={t.id} value={t.id}>
                    {t.tableNumber ? `${t.name} (#${t.tableNumber})` : t.name}
                  </option>
                ))}
              </select>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="start-type">Game Type *</Label>
              <select id="start-type" className={inputClasses} value={typeId} onChange={(e) => setTypeId(e.target.value)}>
                <option value="">Select game type...</option>
                {types.map((t) => (
                  <option key={t.id} value={t.id}>
                    {`${t.name} — ${symbol}${toNumber(t.rate)}`}
                  </option>
                ))}
              </select>
            </div>
          </div>
          {([
            ['Player 1', player1, setPlayer1],
            ['Player 2', player2, setPlayer2],
          ] as const).map(([label, value, set]) => (
            <div key={label} className="grid gap-2" role="group" aria-label={label}>
              <span className="text-sm font-medium">{`${label} *`}</span>
              <CustomerQuickSearch value={value} onChange={set} />
            </div>
          ))}
          <div className="grid gap-2">
            <Label htmlFor="start-notes">Notes</Label>
            <Input id="start-notes" placeholder="Optional" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={!tableId || !player1 || !player2 || busy} onClick={() => void submit()}>
            {busy ? 'Starting...' : 'Start Session'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

// ------------------------------------------------------------------------------------------ manage

function AddProducts({ session, onAdded }: { session: SnookerSession; onAdded: () => void }) {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const busy = useAppSelector(selectSnookerActionLoading)
  const [side, setSide] = React.useState<Side>('player1')
  const [text, setText] = React.useState('')
  const [product, setProduct] = React.useState<ProductHit | null>(null)
  const [quantity, setQuantity] = React.useState('1')
  const results = useProductSearch(product ? '' : text)

  const reset = () => {
    setSide('player1')
    setText('')
    setProduct(null)
    setQuantity('1')
  }
  const add = async () => {
    if (!product || busy) return
    const result = await dispatch(
      addSessionItem({
        sessionId: session.id,
        productId: product.id,
        productName: product.name,
        unitPrice: toNumber(product.price),
        quantity: Math.max(1, Math.floor(toNumber(quantity)) || 1),
        playerSide: side,
      }),
    )
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to add product')
      return
    }
    toast.success('Product added')
    reset()
    onAdded()
  }
  const q = Math.max(1, Math.floor(toNumber(quantity)) || 1)

  return (
    <section className="grid gap-3 rounded-lg border border-border p-3" aria-label="Add Products">
      <h3 className="text-sm font-semibold">Add Products</h3>
      <div className="flex gap-2" role="radiogroup" aria-label="Side">
        {sides.map((s) => (
          <Button key={s} type="button" size="sm" variant={side === s ? 'default' : 'outline'} role="radio" aria-checked={side === s} onClick={() => setSide(s)}>
            {playerName(session, s)}
          </Button>
        ))}
      </div>
      {product ? (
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
          <SearchIcon className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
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
      <div className="flex items-center gap-2">
        <Button type="button" variant="outline" size="icon" aria-label="Less" onClick={() => setQuantity(String(Math.max(1, q - 1)))}>
          <MinusIcon />
        </Button>
        <Input className="w-20 text-center" aria-label="Quantity" type="number" min={1} value={quantity} onChange={(e) => setQuantity(e.target.value)} />
        <Button type="button" variant="outline" size="icon" aria-label="More" onClick={() => setQuantity(String(q + 1))}>
          <PlusIcon />
        </Button>
        <Button className="ml-auto" disabled={!product || busy} onClick={() => void add()}>
          Add
        </Button>
      </div>
    </section>
  )
}

function ManageDialog({
  sessionId,
  hidden,
  onClose,
  onPickWinner,
  onCollect,
}: {
  sessionId: string | null
  hidden: boolean
  onClose: () => void
  onPickWinner: () => void
  onCollect: (side: Side) => void
}) {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const detail = useAppSelector(selectSessionDetail)
  const session = detail && detail.id === sessionId ? detail : null
  const active = session?.status === 'Active'
  const now = useServerNow(!!session && active)
  const reload = React.useCallback(() => {
    if (sessionId) void dispatch(fetchSessionDetail(sessionId))
  }, [dispatch, sessionId])
  React.useEffect(reload, [reload])

  const remove = async (itemId: string) => {
    if (!session) return
    const result = await dispatch(removeSessionItem({ sessionId: session.id, itemId }))
    if (result.meta.requestStatus !== 'fulfilled') toast.error((result.payload as string | undefined) || 'Failed to remove')
    else reload()
  }

  const title = session
    ? `${session.table?.name ?? 'Session'} — ${session.player1Name || session.customerName || 'P1'} vs ${session.player2Name || 'P2'}`
    : 'Loading...'
  const fee = toNumber(session?.sessionFee)

  return (
    <Dialog open={!!sessionId && !hidden} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">Session details, products and bills</DialogDescription>
        </DialogHeader>
        {!session ? (
          <p className="py-6 text-center text-sm text-muted-foreground">Loading session...</p>
        ) : (
          <div className="grid gap-4">
            <dl className="grid grid-cols-2 gap-3 text-sm sm:grid-cols-4">
              <div>
                <dt className="text-muted-foreground">Game Type</dt>
                <dd className="font-medium">{`${session.gameTypeName || '—'} · ${formatMoney(fee)}`}</dd>
              </div>
              <div>
                <dt className="text-muted-foreground">Started</dt>
                <dd className="font-medium">{startTimeText(session.startTime)}</dd>
              </div>
              <div>
                <dt className="text-muted-foreground">{active ? 'Elapsed' : 'Duration'}</dt>
                <dd className="font-medium" data-testid="session-time">
                  {active ? durationText(elapsedSeconds(session.startTime, now) / 60) : durationText(session.durationMinutes)}
                </dd>
              </div>
              <div>
                <dt className="text-muted-foreground">Status</dt>
                <dd className="font-medium">{statusBadge(session.status).label}</dd>
              </div>
            </dl>
            <div className="grid gap-3 sm:grid-cols-2">
              {sides.map((s) => {
                const bill = sideBill(session, s)
                const paid = s === 'player1' ? session.player1Paid : session.player2Paid
                const count = bill.products.length
                return (
                  <div key={s} className="rounded-lg border border-border p-3" aria-label={`${playerName(session, s)} card`}>
                    <p className="flex items-center gap-2 font-medium">
                      {playerName(session, s)}
                      {session.winner === s && <TrophyIcon className="size-4 text-amber-500" aria-label="Winner" />}
                      {paid && <span className="rounded-full bg-green-100 px-2 text-xs text-green-800">Paid</span>}
                    </p>
                    <p className="text-xs text-muted-foreground">
                      {`${count}${count === 1 ? ' product' : ' products'} · ${formatMoney(bill.productsTotal + bill.tax)}`}
                    </p>
                  </div>
                )
              })}
            </div>
            {active && <AddProducts session={session} onAdded={reload} />}
            <div className="grid gap-2">
              {sides.map((s) => {
                const bill = sideBill(session, s)
                if (bill.products.length === 0)
                  return (
                    <p key={s} className="text-sm text-muted-foreground">
                      {`${playerName(session, s)} — no products`}
                    </p>
                  )
                return (
                  <div key={s} className="grid gap-1" aria-label={`${playerName(session, s)} products`}>
                    <p className="text-sm font-medium">{playerName(session, s)}</p>
                    {bill.products.map((i) => (
                      <div key={i.id} className="flex items-center justify-between text-sm">
                        <span>{`${i.productName} × ${i.quantity}`}</span>
                        <span className="flex items-center gap-2">
                          {formatMoney(i.totalPrice)}
                          {active && (
                            <Button variant="ghost" size="icon" aria-label={`Remove ${i.productName}`} onClick={() => void remove(i.id)}>
                              <Trash2Icon className="text-red-600" />
                            </Button>
                          )}
                        </span>
                      </div>
                    ))}
                  </div>
                )
              })}
            </div>
            <section className="grid gap-1 rounded-lg bg-muted/50 p-3 text-sm" aria-label="Bill Summary">
              <h3 className="font-semibold">Bill Summary</h3>
              <div className="flex justify-between">
                <span>{`Game Fee (${session.gameTypeName || '—'})`}</span>
                <span>{formatMoney(fee)}</span>
              </div>
              {sides.map((s) => {
                const bill = sideBill(session, s)
                return bill.products.length > 0 ? (
                  <div key={s} className="flex justify-between">
                    <span>{`${playerName(session, s)} products`}</span>
                    <span>{formatMoney(bill.productsTotal)}</span>
                  </div>
                ) : null
              })}
              {(() => {
                const tax = sideBill(session, 'player1').tax + sideBill(session, 'player2').tax
                return tax > 0 ? (
                  <div className="flex justify-between">
                    <span>Tax</span>
                    <span>{formatMoney(tax)}</span>
                  </div>
                ) : null
              })()}
              <div className="flex justify-between font-semibold">
                <span>Total</span>
                <span>{formatMoney(sessionTotal(session))}</span>
              </div>
            </section>
            {session.status === 'Completed' && (
              <div className="grid gap-2">
                {sides.map((s) => {
                  const bill = sideBill(session, s)
                  const paid = s === 'player1' ? session.player1Paid : session.player2Paid
                  const loser = session.winner !== s
                  return (
                    <div key={s} className="flex items-center justify-between rounded-md border border-border p-2 text-sm">
                      <span>
                        <span className="font-medium">{playerName(session, s)}</span>{' '}
                        <span className="text-muted-foreground">
                          {`${loser ? 'Loser · game fee + products' : 'Winner · products only'} · ${formatMoney(bill.amount)}`}
                        </span>
                      </span>
                      {paid ? (
                        <span className="font-medium text-green-700">Paid</span>
                      ) : (
                        <Button size="sm" onClick={() => onCollect(s)}>
                          Collect
                        </Button>
                      )}
                    </div>
                  )
                })}
              </div>
            )}
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Close
          </Button>
          {active && (
            <Button onClick={onPickWinner}>
              <TrophyIcon />
              Close Session &amp; Pick Winner
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function WinnerDialog({ session, onOpenChange, onClosed }: { session: SnookerSession | null; onOpenChange: (o: boolean) => void; onClosed: () => void }) {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const busy = useAppSelector(selectSnookerActionLoading)
  const [winner, setWinner] = React.useState<Side | null>(null)
  React.useEffect(() => setWinner(null), [session?.id])
  if (!session) return null
  const submit = async () => {
    if (!winner || busy) return
    const result = await dispatch(closeSession({ id: session.id, winner }))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to close session')
      return
    }
    toast.success('Session closed')
    onClosed()
  }
  return (
    <Dialog open onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Close Session — Pick Winner</DialogTitle>
          <DialogDescription>
            Select the winner. Loser pays the game fee of <strong>{formatMoney(session.sessionFee)}</strong> plus their own products.
          </DialogDescription>
        </DialogHeader>
        <div className="grid grid-cols-2 gap-3" role="radiogroup" aria-label="Winner">
          {sides.map((s) => {
            const amount = winner ? sideBill(session, s, winner).amount : null
            return (
              <button
                key={s}
                type="button"
                role="radio"
                aria-checked={winner === s}
                className={cn('grid gap-1 rounded-lg border border-border p-3 text-left', winner === s && 'border-amber-500 bg-amber-50 dark:bg-amber-950/30')}
                onClick={() => setWinner(s)}
              >
                <span className="flex items-center gap-2 font-medium">
                  <TrophyIcon className="size-4 text-amber-500" aria-hidden />
                  {playerName(session, s)}
                </span>
                <span className="text-xs text-muted-foreground">Winner</span>
                {amount !== null && <span className="text-sm">{`${winner === s ? 'Winner' : 'Loser'} · ${formatMoney(amount)}`}</span>}
              </button>
            )
          })}
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={!winner || busy} onClick={() => void submit()}>
            {busy ? 'Closing...' : 'Close & Finalize Bills'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function BillDialog({
  session,
  side,
  onOpenChange,
  onDone,
}: {
  session: SnookerSession | null
  side: Side | null
  onOpenChange: (o: boolean) => void
  onDone: (otherPaid: boolean) => void
}) {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const busy = useAppSelector(selectSnookerActionLoading)
  const [method, setMethod] = React.useState<PaymentMethod>('Cash')
  React.useEffect(() => setMethod('Cash'), [side, session?.id])
  if (!session || !side) return null
  const bill = sideBill(session, side)
  const name = playerName(session, side)
  const loser = session.winner !== side
  const otherPaid = !!(side === 'player1' ? session.player2Paid : session.player1Paid)
  const collect = async () => {
    if (busy) return
    const result = await dispatch(checkoutPlayer({ sessionId: session.id, side, paymentMethod: method }))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to process payment')
      return
    }
    toast.success(`${name} payment collected`)
    onDone(otherPaid)
  }
  return (
    <Dialog open onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{`${name} — Bill`}</DialogTitle>
          <DialogDescription>{loser ? 'Loser — pays game fee + own products' : 'Winner — pays own products only'}</DialogDescription>
        </DialogHeader>
        <div className="grid gap-1 text-sm">
          {bill.amount === 0 ? (
            <p className="py-2 text-center text-muted-foreground">Nothing to pay</p>
          ) : (
            <>
              {loser && bill.fee > 0 && (
                <div className="flex justify-between">
                  <span>{`Game Fee (${session.gameTypeName || '—'})`}</span>
                  <span>{formatMoney(bill.fee)}</span>
                </div>
              )}
              {bill.products.map((i) => (
                <div key={i.id} className="flex justify-between">
                  <span>{`${i.productName} ×${i.quantity}`}</span>
                  <span>{formatMoney(i.totalPrice)}</span>
                </div>
              ))}
              {bill.tax > 0 && (
                <div className="flex justify-between">
                  <span>Tax</span>
                  <span>{formatMoney(bill.tax)}</span>
                </div>
              )}
            </>
          )}
          <div className="flex justify-between border-t border-border pt-2 font-semibold">
            <span>Total</span>
            <span>{formatMoney(bill.amount)}</span>
          </div>
        </div>
        {bill.amount > 0 && (
          <div className="grid gap-2">
            <span className="text-sm font-medium">Payment Method</span>
            <div className="flex flex-wrap gap-2" role="radiogroup" aria-label="Payment Method">
              {paymentMethods.map((m) => (
                <Button key={m} size="sm" role="radio" aria-checked={method === m} variant={method === m ? 'default' : 'outline'} onClick={() => setMethod(m)}>
                  {m}
                </Button>
              ))}
            </div>
          </div>
        )}
        <DialogFooter>
          {bill.amount > 0 ? (
            <Button disabled={busy} onClick={() => void collect()}>
              {busy ? 'Processing...' : 'Collect Payment'}
            </Button>
          ) : (
            <Button onClick={() => onDone(otherPaid)}>Mark as Done</Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

// -------------------------------------------------------------------------------------------- page

export default function SessionsPage() {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const sessions = useAppSelector(selectSnookerSessions)
  const tables = useAppSelector(selectSnookerTables)
  const detail = useAppSelector(selectSessionDetail)
  const busy = useAppSelector(selectSnookerActionLoading)
  const loading = useAppSelector((s) => s.admin.snooker.sessionsLoading)
  const [filter, setFilter] = React.useState<SessionFilter>('all')
  const [starting, setStarting] = React.useState(false)
  const [managing, setManaging] = React.useState<string | null>(null)
  const [picking, setPicking] = React.useState(false)
  const [billSide, setBillSide] = React.useState<Side | null>(null)
  const [removing, setRemoving] = React.useState<SnookerSession | null>(null)

  const reloadLists = React.useCallback(() => {
    void dispatch(fetchSessions())
    void dispatch(snookerSetup.fetchTables())
  }, [dispatch])
  React.useEffect(() => {
    reloadLists()
    void dispatch(snookerSetup.fetchSessionTypes())
  }, [dispatch, reloadLists])

  const figures = sessionFigures(sessions, new Date())
  const anyFree = tables.some((t) => t.status === 'Available')
  const open = detail && detail.id === managing ? detail : null

  const closeManage = () => {
    setManaging(null)
    setPicking(false)
    setBillSide(null)
    dispatch(clearSessionDetail())
  }
  const reloadDetail = () => {
    if (managing) void dispatch(fetchSessionDetail(managing))
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteSession(removing.id))
    setRemoving(null)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Session deleted')
      reloadLists()
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to delete')
    }
  }

  const columns: DataTableColumn<SnookerSession>[] = [
    {
      header: 'Table',
      render: (s) => (
        <div>
          <p className="font-medium text-foreground">{s.table?.name ?? '—'}</p>
          <p className="text-xs text-muted-foreground">{s.gameTypeName || '—'}</p>
        </div>
      ),
    },
    {
      header: 'Players',
      render: (s) => (
        <div className="text-sm">
          <p className="flex items-center gap-1">
            {s.player1Name || s.customerName || '—'}
            {s.winner === 'player1' && <TrophyIcon className="size-3.5 text-amber-500" aria-label="Winner" />}
          </p>
          {s.player2Name && (
            <p className="flex items-center gap-1">
              {s.player2Name}
              {s.winner === 'player2' && <TrophyIcon className="size-3.5 text-amber-500" aria-label="Winner" />}
            </p>
          )}
        </div>
      ),
    },
    {
      header: 'Time',
      render: (s) => (
        <div className="text-sm">
          <p>{startTimeText(s.startTime)}</p>
          <p className="text-xs text-muted-foreground">{s.endTime ? durationText(s.durationMinutes) : 'Active'}</p>
        </div>
      ),
    },
    {
      header: 'Bill',
      render: (s) =>
        s.status === 'Active' ? (
          <span className="text-sm text-muted-foreground">In progress</span>
        ) : (
          <div className="text-sm">
            <p className="font-medium">{formatMoney(s.totalAmount)}</p>
            {pendingText(s) && <p className="text-xs text-amber-700">{pendingText(s)}</p>}
          </div>
        ),
    },
    {
      header: 'Status',
      render: (s) => {
        const badge = statusBadge(s.status)
        return <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', badge.className)}>{badge.label}</span>
      },
    },
    {
      header: 'Actions',
      className: 'w-40 text-right',
      render: (s) => (
        <div className="flex justify-end gap-1">
          <Button variant="outline" size="sm" onClick={() => setManaging(s.id)} aria-label={`${s.status === 'Active' ? 'Manage' : 'View'} ${s.table?.name ?? 'session'}`}>
            {s.status === 'Active' ? <SettingsIcon /> : <EyeIcon />}
            {s.status === 'Active' ? 'Manage' : 'View'}
          </Button>
          <Button variant="ghost" size="icon" aria-label={`Delete session on ${s.table?.name ?? ''}`} onClick={() => setRemoving(s)}>
            <Trash2Icon className="text-red-600" />
          </Button>
        </div>
      ),
    },
  ]

  const counts: Record<SessionFilter, number> = {
    all: sessions.length,
    Active: figures.active,
    Completed: figures.pending,
    Paid: sessions.filter((s) => s.status === 'Paid').length,
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Sessions</h1>
          <p className="text-sm text-muted-foreground">Start, manage, and collect payment for snooker sessions</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => navigate('/admin/snooker/dashboard')}>
            <LayoutDashboardIcon />
            Dashboard
          </Button>
          <Button disabled={!anyFree} onClick={() => setStarting(true)}>
            <PlayIcon />
            Start Session
          </Button>
        </div>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {[
          ['Active Sessions', String(figures.active)],
          ['Pending Payment', String(figures.pending)],
          ['Paid Today', String(figures.paidToday)],
          ["Today's Revenue", formatMoney(figures.revenueToday)],
        ].map(([label, value]) => (
          <div key={label} className="rounded-lg border border-border bg-card p-4" role="group" aria-label={label}>
            <p className="text-sm text-muted-foreground">{label}</p>
            <p className="text-2xl font-semibold text-foreground">{value}</p>
          </div>
        ))}
      </div>
      <div className="flex flex-wrap gap-2" role="group" aria-label="Filter sessions">
        {sessionFilters.map((f) => (
          <Button key={f.value} size="sm" variant={filter === f.value ? 'default' : 'outline'} aria-pressed={filter === f.value} onClick={() => setFilter(f.value)}>
            {f.value === 'all' ? f.label : `${f.label} (${counts[f.value]})`}
          </Button>
        ))}
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={filterSessions(sessions, filter)}
          loading={loading && sessions.length === 0}
          emptyMessage="No sessions found."
          keyExtractor={(s) => s.id}
        />
      </div>
      <StartDialog open={starting} onOpenChange={setStarting} onStarted={reloadLists} />
      <ManageDialog
        sessionId={managing}
        hidden={picking || billSide !== null}
        onClose={closeManage}
        onPickWinner={() => setPicking(true)}
        onCollect={setBillSide}
      />
      {picking && (
        <WinnerDialog
          session={open}
          onOpenChange={(o) => !o && setPicking(false)}
          onClosed={() => {
            // Both dialogs close; the lists and the detail reload.
            setPicking(false)
            reloadLists()
            closeManage()
          }}
        />
      )}
      {billSide && (
        <BillDialog
          session={open}
          side={billSide}
          onOpenChange={(o) => !o && setBillSide(null)}
          onDone={(otherPaid) => {
            setBillSide(null)
            reloadLists()
            if (otherPaid) closeManage()
            else reloadDetail()
          }}
        />
      )}
      <DeleteDialog
        open={!!removing}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={busy}
        title="Delete Session"
        description={
          removing?.status === 'Active'
            ? `Delete active session on ${removing?.table?.name ?? ''}? The table will be freed.`
            : `Delete session on ${removing?.table?.name ?? ''}?`
        }
      />
    </div>
  )
}
