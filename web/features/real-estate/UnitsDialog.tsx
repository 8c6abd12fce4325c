// "Units — {title}": a building's units and the form that adds one.
import * as React from 'react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbol } from '@core/currency/currencyRules'
import { useAppDispatch } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { cn } from '@ui/utils'
import { OptionSelect } from './OptionSelect'
import { addPropertyUnit, fetchPropertyDetail } from './propertiesSlice'
import { emptyUnitForm, kindOf, unitBody, type Property, type PropertyUnit, type UnitForm } from './propertyRules'

/** The unit's price: its currency's symbol (else the business's), then the amount in the viewer's format. */
export function unitPriceText(unit: Pick<PropertyUnit, 'listPrice' | 'currency'>, businessCurrency: string): string {
  if (unit.listPrice === null || unit.listPrice === undefined) return '—'
  return currencySymbol(unit.currency || businessCurrency) + Number(unit.listPrice).toLocaleString()
}

export interface UnitsDialogProps {
  /** The property whose units are shown (read again after each added unit); null closes the dialog. */
  property: Property | null
  onClose: () => void
  /** Called after a unit was added, to reload the list. */
  onUnitAdded: () => void
}

export function UnitsDialog({ property, onClose, onUnitAdded }: UnitsDialogProps) {
  const dispatch = useAppDispatch()
  const { currency } = useCurrency()
  const [form, setForm] = React.useState<UnitForm>(emptyUnitForm)
  const [adding, setAdding] = React.useState(false)
  const propertyId = property?.id

  React.useEffect(() => setForm(emptyUnitForm), [propertyId])

  const set = (key: keyof UnitForm) => (e: React.ChangeEvent<HTMLInputElement>) => setForm((f) => ({ ...f, [key]: e.target.value }))

  const add = async () => {
    if (!property || adding) return
    setAdding(true)
    const result = await dispatch(addPropertyUnit({ propertyId: property.id, body: unitBody(form, currency) }))
    setAdding(false)
    if (!addPropertyUnit.fulfilled.match(result)) {
      toastRefusal('Failed to add unit', result.payload)
      return
    }
    await dispatch(fetchPropertyDetail(property.id))
    onUnitAdded()
    setForm(emptyUnitForm)
    toast.success('Unit added')
  }

  const units = property?.units ?? []

  return (
    <Dialog open={!!property} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-xl">
        <DialogHeader>
          <DialogTitle>Units — {property?.title}</DialogTitle>
        </DialogHeader>
        {units.length === 0 ? (
          <p className="text-sm text-muted-foreground">No units yet.</p>
        ) : (
          <ul aria-label="Units" className="divide-y divide-border rounded-md border border-border">
            {units.map((u) => (
              <li key={u.id} className="flex items-center justify-between gap-3 px-3 py-2 text-sm">
                <div className="min-w-0">
                  <p className="font-medium">{u.unitNumber ? `Unit ${u.unitNumber}` : 'Unit'}</p>
                  {u.purpose && <p className="text-xs text-muted-foreground">{u.purpose}</p>}
                </div>
                <div className="flex items-center gap-3">
                  <span>{unitPriceText(u, currency)}</span>
                  <Badge
                    variant="outline"
                    className={cn(
                      u.status === 'Available'
                        ? 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300'
                        : 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-300',
                    )}
                  >
                    {u.status}
                  </Badge>
                </div>
              </li>
            ))}
          </ul>
        )}
        <div className="space-y-3 rounded-md border border-border p-4">
          <h3 className="text-sm font-semibold">Add a unit</h3>
          <div className="grid gap-3 sm:grid-cols-2">
            <div className="space-y-1.5">
              <Label htmlFor="re-unit-number">Unit Number</Label>
              <Input id="re-unit-number" placeholder="e.g. 101" value={form.unitNumber} onChange={set('unitNumber')} />
            </div>
            <OptionSelect
              listType="purpose"
              kind={kindOf.purpose}
              value={form.purpose}
              onChange={(v) => setForm((f) => ({ ...f, purpose: v }))}
              optional
            />
            <div className="space-y-1.5">
              <Label htmlFor="re-unit-price">List Price</Label>
              <Input id="re-unit-price" type="number" min={0} step={0.01} value={form.listPrice} onChange={set('listPrice')} />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="re-unit-bedrooms">Bedrooms</Label>
              <Input id="re-unit-bedrooms" type="number" min={0} step={1} value={form.bedrooms} onChange={set('bedrooms')} />
            </div>
          </div>
          <Button disabled={adding} onClick={() => void add()}>
            {adding ? 'Adding...' : 'Add Unit'}
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  )
}
