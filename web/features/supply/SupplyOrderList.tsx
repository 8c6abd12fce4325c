// The status select and the order cards that the factory's inbox and the pharmacy's orders share.
import type { ReactNode } from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { inputClasses } from '@ui/input'
import { cn } from '@ui/utils'
import { chipClass, money, statusOptions, type SupplyOrder } from './supplyRules'

export function StatusSelect({ value, onChange }: { value: string; onChange: (status: string) => void }) {
  return (
    <select aria-label="Status" className={cn(inputClasses, 'w-48')} value={value} onChange={(e) => onChange(e.target.value)}>
      {statusOptions.map((o) => (
        <option key={o.value} value={o.value}>
          {o.label}
        </option>
      ))}
    </select>
  )
}

export function StatusChip({ status }: { status: string }) {
  return <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', chipClass(status))}>{status}</span>
}

export function OrderCard({
  order,
  party,
  itemsLabel,
  actions,
}: {
  order: SupplyOrder
  /** "From: …" or "Factory: …" and the like. */
  party: ReactNode
  itemsLabel: string
  actions?: ReactNode
}) {
  // The order is in its factory's currency; an answer without it is the business's own.
  const own = useCurrency().currency
  const currency = order.currency || own
  return (
    <li className="space-y-3 rounded-lg border border-border bg-card p-4" aria-label={order.orderNumber}>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="space-y-1">
          <div className="flex items-center gap-2">
            <span className="font-mono font-semibold text-foreground">{order.orderNumber}</span>
            <StatusChip status={order.status} />
          </div>
          <div className="text-sm text-muted-foreground">{party}</div>
          {order.notes && <p className="text-sm text-muted-foreground">Note: {order.notes}</p>}
        </div>
        <span className="text-lg font-semibold text-foreground">{money(order.totalAmount, currency)}</span>
      </div>
      <div className="border-t border-border pt-2 text-sm">
        <h3 className="mb-1 font-medium text-foreground">{itemsLabel}</h3>
        <ul className="space-y-1">
          {(order.lines ?? []).map((l) => (
            <li key={l.id} className="flex justify-between gap-2">
              <span>
                {l.medicine?.name} × {l.quantity}
              </span>
              <span>{money(l.subtotal, currency)}</span>
            </li>
          ))}
        </ul>
      </div>
      {actions && <div className="flex flex-wrap gap-2">{actions}</div>}
    </li>
  )
}
