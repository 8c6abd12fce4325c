// "/admin/restaurant/orders": kitchen orders as cards by status, their moves, and a new order typed as text.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { request, restaurantPath } from './restaurantRequests'
import {
  amountOf,
  orderActions,
  orderFigures,
  orderItemsProblem,
  orderStatuses,
  ordersWithStatus,
  orderTime,
  orderTitle,
  parseOrderItems,
  type OrderItem,
  type RestaurantOrder,
  type RestaurantTable,
} from './restaurantRules'
import { Figure, OrderStatusBadge } from './StatusBadge'

interface NewOrderDialogProps {
  open: boolean
  tables: RestaurantTable[]
  onOpenChange: (open: boolean) => void
  onCreated: () => void
}

function NewOrderDialog({ open, tables, onOpenChange, onCreated }: NewOrderDialogProps) {
  const [tableId, setTableId] = React.useState('')
  const [itemsText, setItemsText] = React.useState('')
  const [notes, setNotes] = React.useState('')
  const [creating, setCreating] = React.useState(false)
  React.useEffect(() => {
    if (!open) return
    setTableId('')
    setItemsText('')
    setNotes('')
  }, [open])

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (creating) return
    const items = parseOrderItems(itemsText)
    const problem = orderItemsProblem(items)
    if (problem) {
      toast.error(problem)
      return
    }
    setCreating(true)
    const body: { items: OrderItem[]; notes: string; tableId?: string } = { items, notes }
    if (tableId) body.tableId = tableId
    const answer = await request(restaurantPath('orders'), 'Failed to create the order', 'POST', body)
    setCreating(false)
    if (!answer.ok) {
      toast.error(answer.error)
      return
    }
    toast.success('Order created')
    onOpenChange(false)
    onCreated()
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Create New Order</DialogTitle>
          <DialogDescription className="sr-only">The table, the dishes and any notes</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="order-table">Table</Label>
            <select id="order-table" className={inputClasses} value={tableId} onChange={(e) => setTableId(e.target.value)}>
              <option value="">Select table</option>
              {tables.map((t) => (
                <option key={t.id} value={t.id}>{`Table ${t.tableNumber}`}</option>
              ))}
            </select>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="order-items">Items (comma separated)</Label>
            <Textarea
              id="order-items"
              required
              placeholder="2x Grilled Salmon, 1x Lemonade"
              value={itemsText}
              onChange={(e) => setItemsText(e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="order-notes">Notes</Label>
            <Textarea id="order-notes" placeholder="Special requests..." value={notes} onChange={(e) => setNotes(e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={creating}>
              {`${creating ? 'Creating...' : 'Create'} Order`}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export default function OrdersPage() {
  const { fmt } = useCurrency()
  const [orders, setOrders] = React.useState<RestaurantOrder[]>([])
  const [tables, setTables] = React.useState<RestaurantTable[]>([])
  const [filter, setFilter] = React.useState('all')
  const [loading, setLoading] = React.useState(true)
  const [dialogOpen, setDialogOpen] = React.useState(false)

  const load = React.useCallback(async () => {
    setLoading(true)
    const query = filter === 'all' ? '' : `?status=${encodeURIComponent(filter)}`
    const answer = await request<RestaurantOrder[]>(restaurantPath(`orders${query}`), 'Failed to load orders')
    if (answer.ok) setOrders(Array.isArray(answer.data) ? answer.data : [])
    else toast.error(answer.error)
    setLoading(false)
  }, [filter])
  React.useEffect(() => void load(), [load])
  React.useEffect(() => {
    void request<RestaurantTable[]>(restaurantPath('tables'), 'Failed to load tables').then((answer) => {
      if (answer.ok) setTables(Array.isArray(answer.data) ? answer.data : [])
    })
  }, [])

  const move = async (order: RestaurantOrder, status: string) => {
    const answer = await request(restaurantPath(`orders/${encodeURIComponent(order.id)}/status`), 'Failed to update the order', 'PATCH', {
      status,
    })
    if (!answer.ok) {
      toast.error(answer.error)
      return
    }
    void load()
  }

  const shown = ordersWithStatus(orders, filter)
  const figures = orderFigures(orders)
  const figure = (n: number) => (loading ? '...' : String(n))

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Order Management</h1>
          <p className="text-sm text-muted-foreground">Track and manage restaurant orders</p>
        </div>
        <Button onClick={() => setDialogOpen(true)}>
          <PlusIcon />
          Create New Order
        </Button>
      </div>
      <div className="grid gap-4 sm:grid-cols-3">
        <Figure label="Preparing" value={figure(figures.preparing)} caption="pending or in the kitchen" />
        <Figure label="Ready to Serve" value={figure(figures.ready)} caption="waiting at the pass" />
        <Figure label="Served" value={figure(figures.served)} caption="delivered to the table" />
      </div>
      <div className="flex items-center gap-3">
        <Label htmlFor="order-status-filter">Filter by Status</Label>
        <select id="order-status-filter" className={cn(inputClasses, 'w-56')} value={filter} onChange={(e) => setFilter(e.target.value)}>
          <option value="all">All Orders</option>
          {orderStatuses.map((s) => (
            <option key={s} value={s}>
              {s}
            </option>
          ))}
        </select>
      </div>
      {loading ? (
        <p className="text-sm text-muted-foreground">Loading orders...</p>
      ) : shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">No orders found</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {shown.map((o) => (
            <article key={o.id} className="rounded-lg border border-border bg-card p-4" aria-label={orderTitle(o)}>
              <div className="flex items-start justify-between gap-2">
                <div>
                  <h2 className="font-semibold">{orderTitle(o)}</h2>
                  <p className="text-xs text-muted-foreground">{orderTime(o.createdAt)}</p>
                </div>
                <OrderStatusBadge status={o.status} />
              </div>
              <div className="mt-3 text-sm">
                <p className="font-medium">Items:</p>
                <ul>
                  {(Array.isArray(o.items) ? (o.items as OrderItem[]) : []).map((i, n) => (
                    <li key={n}>
                      {`${i.quantity}x ${i.name}`}
                      {i.price !== '0' ? ` - ${fmt(amountOf(i.price))}` : ''}
                    </li>
                  ))}
                </ul>
                {o.notes ? <p className="mt-1 text-xs text-muted-foreground">{o.notes}</p> : null}
              </div>
              <p className="mt-3 font-semibold">{`Total: ${fmt(amountOf(o.total))}`}</p>
              <div className="mt-3 flex flex-wrap gap-2">
                {orderActions(o.status).map((a) => (
                  <Button key={a.label} size="sm" variant={a.status === 'Cancelled' ? 'outline' : 'default'} onClick={() => void move(o, a.status)}>
                    {a.label}
                  </Button>
                ))}
              </div>
            </article>
          ))}
        </div>
      )}
      <NewOrderDialog open={dialogOpen} tables={tables} onOpenChange={setDialogOpen} onCreated={() => void load()} />
    </div>
  )
}
