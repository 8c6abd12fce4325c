// The fields of a gaming ticket rate, shared by the rates page and the ticket dialog's quick add.
import { currencySymbols } from '@core/currency/currencyRules'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { symbolOf, type RateDraft } from './ticketRules'

export function CurrencySelect({
  id,
  value,
  onChange,
  businessCurrency,
}: {
  id: string
  value: string
  onChange: (v: string) => void
  businessCurrency: string
}) {
  return (
    <select id={id} className={inputClasses} value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="">{`${businessCurrency} (default)`}</option>
      {Object.keys(currencySymbols).map((code) => (
        <option key={code} value={code}>
          {code}
        </option>
      ))}
    </select>
  )
}

/** Label, duration, price and currency, their ids starting with `idPrefix`; `priceSymbol` puts the currency's symbol before the price. */
export function RateFields({
  idPrefix,
  draft,
  onChange,
  businessCurrency,
  priceSymbol = false,
}: {
  idPrefix: string
  draft: RateDraft
  onChange: (d: RateDraft) => void
  businessCurrency: string
  priceSymbol?: boolean
}) {
  const set = (key: keyof RateDraft) => (value: string) => onChange({ ...draft, [key]: value })
  const price = (
    <Input
      id={`${idPrefix}-price`}
      type="number"
      min={0}
      step="0.01"
      placeholder="e.g. 10"
      value={draft.price}
      onChange={(e) => set('price')(e.target.value)}
    />
  )
  return (
    <>
      <div className="grid gap-2">
        <Label htmlFor={`${idPrefix}-label`}>Label *</Label>
        <Input id={`${idPrefix}-label`} placeholder="e.g. 1 Hour" value={draft.label} onChange={(e) => set('label')(e.target.value)} />
      </div>
      <div className="grid gap-2">
        <Label htmlFor={`${idPrefix}-minutes`}>Duration (minutes) *</Label>
        <Input id={`${idPrefix}-minutes`} type="number" min={1} placeholder="e.g. 60" value={draft.minutes} onChange={(e) => set('minutes')(e.target.value)} />
      </div>
      <div className="grid gap-2">
        <Label htmlFor={`${idPrefix}-price`}>Price *</Label>
        {priceSymbol ? (
          <div className="flex items-center gap-2">
            <span className="text-sm text-muted-foreground">{symbolOf(draft.currency || businessCurrency).trim()}</span>
            {price}
          </div>
        ) : (
          price
        )}
      </div>
      <div className="grid gap-2">
        <Label htmlFor={`${idPrefix}-currency`}>Currency</Label>
        <CurrencySelect id={`${idPrefix}-currency`} value={draft.currency} onChange={set('currency')} businessCurrency={businessCurrency} />
      </div>
    </>
  )
}
