// "Browse Factories": the connected factories, a chosen factory's medicines, and the order being built.
import { useCallback, useEffect, useState } from 'react'
import { Link } from 'react-router'
import { Minus, Plus } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbol } from '@core/currency/currencyRules'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Field } from '@ui/field'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { listFactories, listFactoryMedicines, placeOrder } from './supplyApi'
import { addToOrder, lineTotal, money, orderTotal, setQuantity, type ConnectedFactory, type Medicine, type OrderLine } from './supplyRules'

const connectionsPath = '/admin/pharmacy/connections'

export default function BrowseFactoriesPage() {
  const [factories, setFactories] = useState<ConnectedFactory[]>([])
  const [loading, setLoading] = useState(true)
  const [chosen, setChosen] = useState<ConnectedFactory['factory'] | null>(null)
  const [medicines, setMedicines] = useState<Medicine[]>([])
  const [medicinesLoading, setMedicinesLoading] = useState(false)
  const [lines, setLines] = useState<OrderLine[]>([])
  const [open, setOpen] = useState(false)
  const [notes, setNotes] = useState('')
  const [placing, setPlacing] = useState(false)
  const [placed, setPlaced] = useState<string | null>(null)
  // Prices are in the chosen factory's currency.
  const own = useCurrency().currency
  const currency = chosen?.currency || own

  useEffect(() => {
    void (async () => {
      const r = await listFactories()
      if (r.ok) setFactories(Array.isArray(r.data) ? r.data : [])
      setLoading(false)
    })()
  }, [])

  const choose = useCallback(async (factory: ConnectedFactory['factory']) => {
    setChosen(factory)
    setLines([])
    setMedicines([])
    setMedicinesLoading(true)
    const r = await listFactoryMedicines(factory.id)
    if (r.ok) setMedicines(Array.isArray(r.data) ? r.data : [])
    setMedicinesLoading(false)
  }, [])

  const submit = async () => {
    if (!chosen) return
    setPlacing(true)
    const answer = await placeOrder({
      factoryId: chosen.id,
      items: lines.map((l) => ({ medicineId: l.medicine.id, quantity: l.quantity })),
      notes: notes.trim(),
    })
    setPlacing(false)
    if (!answer) return
    setPlaced(answer.orderNumber || '')
    setLines([])
    setNotes('')
    setOpen(false)
  }

  const total = orderTotal(lines)
  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Browse Factories"
        line="View connected factories and place medicine orders"
        action={
          <Button variant="outline" asChild>
            <Link to={connectionsPath}>Manage Connections</Link>
          </Button>
        }
      />
      {placed !== null && (
        <div role="status" className="flex items-center justify-between rounded-md border border-green-300 bg-green-50 p-3 text-green-800">
          <span>✓ Order {placed || 'Order placed'} placed successfully!</span>
          <Button variant="ghost" size="sm" onClick={() => setPlaced(null)}>
            Dismiss
          </Button>
        </div>
      )}
      <div className="grid gap-6 lg:grid-cols-[16rem_1fr]">
        <section className="space-y-2 rounded-lg border border-border bg-card p-4" aria-label="Connected Factories">
          <h2 className="font-semibold text-foreground">Connected Factories</h2>
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading...</p>
          ) : factories.length === 0 ? (
            <div className="space-y-2 text-sm text-muted-foreground">
              <p>No connected factories</p>
              <Button size="sm" asChild>
                <Link to={connectionsPath}>Connect a Factory</Link>
              </Button>
            </div>
          ) : (
            <ul className="space-y-1">
              {factories.map((f) => (
                <li key={f.connectionId}>
                  <button
                    type="button"
                    className={cn(
                      'w-full rounded-md px-3 py-2 text-left text-sm',
                      chosen?.id === f.factory.id ? 'bg-blue-50 font-medium text-blue-700 dark:bg-blue-950/40' : 'hover:bg-muted',
                    )}
                    onClick={() => choose(f.factory)}
                  >
                    {f.factory.name}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="space-y-4" aria-label="Medicines">
          {!chosen ? (
            <p className="text-sm text-muted-foreground">Select a factory to browse medicines</p>
          ) : medicinesLoading ? (
            <p className="text-sm text-muted-foreground">Loading medicines...</p>
          ) : medicines.length === 0 ? (
            <p className="text-sm text-muted-foreground">No available medicines from {chosen.name}</p>
          ) : (
            <>
              <ul className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
                {medicines.map((m) => {
                  const line = lines.find((l) => l.medicine.id === m.id)
                  return (
                    <li key={m.id} aria-label={m.name} className="space-y-2 rounded-lg border border-border bg-card p-4">
                      <p className="font-medium text-foreground">{m.name}</p>
                      {m.composition && <p className="text-sm text-muted-foreground">{m.composition}</p>}
                      <div className="flex items-center justify-between text-sm">
                        <span className="font-semibold text-foreground">{`${currencySymbol(currency)}${m.price}`}</span>
                        <span className="text-muted-foreground">Stock: {m.stock}</span>
                      </div>
                      {line ? (
                        <div className="flex items-center gap-2">
                          <Button size="icon" variant="outline" aria-label={`Fewer ${m.name}`} onClick={() => setLines(setQuantity(lines, m.id, line.quantity - 1))}>
                            <Minus className="size-4" />
                          </Button>
                          <Input
                            aria-label={`Quantity of ${m.name}`}
                            type="number"
                            className="w-20 text-center"
                            value={line.quantity}
                            onChange={(e) => setLines(setQuantity(lines, m.id, Number.parseInt(e.target.value, 10) || 0))}
                          />
                          <Button size="icon" variant="outline" aria-label={`More ${m.name}`} onClick={() => setLines(addToOrder(lines, m))}>
                            <Plus className="size-4" />
                          </Button>
                        </div>
                      ) : (
                        <Button size="sm" onClick={() => setLines(addToOrder(lines, m))}>
                          Add
                        </Button>
                      )}
                    </li>
                  )
                })}
              </ul>
              {lines.length > 0 && (
                <Button onClick={() => setOpen(true)}>
                  {lines.length} items · {money(total, currency)}
                </Button>
              )}
            </>
          )}
        </section>
      </div>
      <Dialog open={open} onOpenChange={(o) => !placing && setOpen(o)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Place Order — {chosen?.name}</DialogTitle>
          </DialogHeader>
          <ul className="space-y-1 text-sm">
            {lines.map((l) => (
              <li key={l.medicine.id} className="flex justify-between gap-2">
                <span>
                  {l.medicine.name} × {l.quantity}
                </span>
                <span>{money(lineTotal(l), currency)}</span>
              </li>
            ))}
          </ul>
          <p className="flex justify-between border-t border-border pt-2 font-semibold">
            <span>Total</span>
            <span>{money(total, currency)}</span>
          </p>
          <Field id="order-notes" label="Notes (optional)">
            <Textarea id="order-notes" placeholder="Any special instructions..." value={notes} onChange={(e) => setNotes(e.target.value)} />
          </Field>
          <DialogFooter>
            <Button disabled={placing || lines.length === 0} onClick={submit}>
              {placing ? 'Placing...' : 'Place Order'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
