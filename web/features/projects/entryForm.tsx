// What the entry tabs of the project page share: the closed project's button guard, the US-dollar hint
// and value of an entered amount, and the native select's look.
import * as React from 'react'
import { PencilIcon, Trash2Icon } from 'lucide-react'
import { currencySymbols, usdRate, type UsdRates } from '@core/currency/currencyRules'
import { Button } from '@ui/button'
import { Tooltip, TooltipContent, TooltipTrigger } from '@ui/tooltip'

export const currencyCodes = Object.keys(currencySymbols)

export const selectClasses =
  'h-9 w-full rounded-md border border-input bg-input-background px-3 text-sm text-foreground dark:bg-input/30'

/** A number typed into a field; null when it is empty or does not read as one. */
export function typedNumber(text: string): number | null {
  if (text.trim() === '') return null
  const n = Number(text)
  return Number.isFinite(n) ? n : null
}

/** US dollars of an entered amount: amount ÷ rate, undefined while the currency has no rate. */
export function amountInUsd(amount: number, currency: string, rates: UsdRates | null | undefined): number | undefined {
  const rate = usdRate(currency, rates)
  return rate === null ? undefined : amount / rate
}

/** "≈ $12.3456 USD" under an amount in another currency with a known rate; null otherwise. */
export function usdHint(amountText: string, currency: string, rates: UsdRates | null | undefined): string | null {
  if (currency === 'USD') return null
  const amount = typedNumber(amountText)
  const usd = amount === null ? undefined : amountInUsd(amount, currency, rates)
  return usd === undefined ? null : '≈ $' + usd.toFixed(4) + ' USD'
}

/** A write button of a tab: while the project is closed it is disabled and says why on hover. */
export function ClosedGuard({ closed, children }: { closed: boolean; children: React.ReactElement }) {
  if (!closed) return children
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span tabIndex={0} className="inline-flex" data-testid="closed-guard">
          {children}
        </span>
      </TooltipTrigger>
      <TooltipContent>Project is closed</TooltipContent>
    </Tooltip>
  )
}

/** A row's "Edit <name>" and "Delete <name>" icon buttons, disabled while the project is closed. */
export function RowButtons({
  name,
  disabled,
  onEdit,
  onDelete,
}: {
  name: string
  disabled: boolean
  onEdit: () => void
  onDelete: () => void
}) {
  return (
    <div className="flex justify-end gap-1">
      <Button variant="ghost" size="icon" aria-label={`Edit ${name}`} disabled={disabled} onClick={onEdit}>
        <PencilIcon />
      </Button>
      <Button variant="ghost" size="icon" aria-label={`Delete ${name}`} disabled={disabled} onClick={onDelete}>
        <Trash2Icon className="text-red-600" />
      </Button>
    </div>
  )
}
