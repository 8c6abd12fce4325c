// Tab "General": currency, tax, hours, invoice terms (saved with "Save General") and the POS preferences
// of this browser (saved at once).
import { useState } from 'react'
import { Lightbulb } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Switch } from '@ui/switch'
import { Textarea } from '@ui/textarea'
import { Field, SettingsCard } from './SettingsCard'
import {
  CURRENCIES,
  TIMEZONES,
  currencyLockNote,
  currencyLocked,
  parseTaxRate,
  readVendorSuggestions,
  writeVendorSuggestions,
} from './settingsRules'
import {
  generalFields,
  saveGeneral,
  selectSettingsState,
  updateLocalSettings,
  type BusinessSettings,
} from '@core/settings/settingsSlice'

export function GeneralTab({
  settings,
  hrms,
  posFeatures,
}: {
  settings: BusinessSettings
  /** The HR flag hides the default tax rate. */
  hrms: boolean
  posFeatures: boolean
}) {
  const dispatch = useAppDispatch()
  const { savingGeneral } = useAppSelector(selectSettingsState)
  const { fmt, refreshCurrency } = useCurrency()
  const [vendorSuggestions, setVendorSuggestions] = useState(readVendorSuggestions)
  const edit = (patch: Partial<BusinessSettings>) => dispatch(updateLocalSettings(patch))
  const lockNote = currencyLockNote(settings)

  function toggleVendorSuggestions(enabled: boolean) {
    writeVendorSuggestions(enabled)
    setVendorSuggestions(enabled)
  }

  async function save() {
    const result = await dispatch(saveGeneral(generalFields(settings)))
    if (saveGeneral.fulfilled.match(result)) {
      toast.success('Settings saved')
      await refreshCurrency()
    } else {
      toast.error(result.payload ?? 'Failed to save settings')
    }
  }

  return (
    <div className="flex flex-col gap-6">
      <SettingsCard title="Sales & Financial">
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
          <Field id="settings-currency" label="Currency">
            <Select
              value={settings.currency || 'USD'}
              onValueChange={(currency) => edit({ currency })}
              disabled={currencyLocked(settings)}
            >
              <SelectTrigger id="settings-currency" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {CURRENCIES.map((code) => (
                  <SelectItem key={code} value={code}>
                    {code}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
            {lockNote && <p className="text-xs text-amber-600 dark:text-amber-400">{lockNote}</p>}
            <p className="text-xs text-muted-foreground">
              Amounts appear as <span data-testid="currency-sample">{fmt(1234.5)}</span>
            </p>
          </Field>
          {!hrms && (
            <Field id="settings-tax-rate" label="Default Tax Rate (%)">
              <Input
                id="settings-tax-rate"
                type="number"
                step="0.01"
                min={0}
                max={100}
                value={String(settings.taxRate ?? 0)}
                onChange={(e) => edit({ taxRate: parseTaxRate(e.target.value) })}
              />
            </Field>
          )}
        </div>
      </SettingsCard>

      <SettingsCard title="Hours & Timezone">
        <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
          <Field id="settings-timezone" label="Business Timezone" hint="Used for reports and scheduled operations">
            <Select value={settings.timezone || 'UTC'} onValueChange={(timezone) => edit({ timezone })}>
              <SelectTrigger id="settings-timezone" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent className="max-h-60">
                {TIMEZONES.map((zone) => (
                  <SelectItem key={zone} value={zone}>
                    {zone}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </Field>
          <Field id="settings-opening" label="Opening Time">
            <Input
              id="settings-opening"
              type="time"
              value={settings.openingTime ?? ''}
              onChange={(e) => edit({ openingTime: e.target.value || null })}
            />
          </Field>
          <Field id="settings-closing" label="Closing Time">
            <Input
              id="settings-closing"
              type="time"
              value={settings.closingTime ?? ''}
              onChange={(e) => edit({ closingTime: e.target.value || null })}
            />
          </Field>
        </div>
      </SettingsCard>

      <SettingsCard
        title="Invoice Terms & Conditions"
        description="Appears at the bottom of every printed invoice and receipt."
      >
        <Textarea
          aria-label="Invoice Terms & Conditions"
          rows={5}
          className="min-h-28"
          placeholder="e.g. All sales are final. Warranty valid for 30 days from purchase date."
          value={settings.invoiceTerms ?? ''}
          onChange={(e) => edit({ invoiceTerms: e.target.value })}
        />
        <p className="mt-1.5 text-xs text-muted-foreground">Leave blank to omit from invoices.</p>
      </SettingsCard>

      {posFeatures && (
        <SettingsCard
          title="POS Features"
          icon={<Lightbulb className="size-4 text-amber-500" />}
          description="Configure intelligent suggestions and shortcuts while using the Point of Sale."
        >
          <div className="flex items-start justify-between gap-4 rounded-lg border border-border p-4">
            <div>
              <p id="vendor-suggestions-label" className="text-sm font-medium">
                Vendor Suggestions
              </p>
              <p className="mt-1 text-sm text-muted-foreground">
                When a searched product isn't in your inventory, automatically suggest matching listings from
                vendors on the marketplace. Works in POS and Create Ticket.
              </p>
            </div>
            <Switch
              aria-labelledby="vendor-suggestions-label"
              checked={vendorSuggestions}
              onCheckedChange={toggleVendorSuggestions}
            />
          </div>
          <p className="mt-3 text-xs text-muted-foreground">
            This setting is saved locally in your browser. Each device can have its own preference.
          </p>
        </SettingsCard>
      )}

      <div className="flex justify-end">
        <Button type="button" onClick={() => void save()} disabled={savingGeneral}>
          {savingGeneral ? 'Saving...' : 'Save General'}
        </Button>
      </div>
    </div>
  )
}
