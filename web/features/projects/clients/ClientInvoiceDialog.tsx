// The client invoice form: described lines, optional tax and third-party cut, sending to the client, the
// currency, notes and an optional instalment split, with the running figures.
import { currencySymbols } from '@core/currency/currencyRules'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { InstallmentRowsEditor, LineItemsEditor, TotalRow, useInvoiceDraft } from '@ui/invoice-editor'
import {
  invoiceBodyOf,
  invoiceFigures,
  panelMoney,
  withCount,
  withInstallmentsOn,
  withLines,
  type InvoiceForm,
  type LineRow,
} from './clientRules'
import type { ClientInvoice, InvoiceBody, ProjectClient } from './projectClientsSlice'

export interface ClientInvoiceDialogProps {
  open: boolean
  client: ProjectClient | null
  editing: ClientInvoice | null
  initial: InvoiceForm
  businessCurrency: string
  businessSymbol: string
  onOpenChange: (open: boolean) => void
  /** answers the error to show, or null when saved */
  onSave: (body: InvoiceBody) => Promise<string | null>
}

export function ClientInvoiceDialog(props: ClientInvoiceDialogProps) {
  const { open, client, editing, initial, businessCurrency, businessSymbol, onOpenChange, onSave } = props
  const { form, setForm, countText, setCountText, error, setError, saving, setSaving } = useInvoiceDraft(open, initial, initial.count)

  const figures = invoiceFigures(form.lines, { on: form.applyTax, rate: form.taxRate }, { on: form.thirdParty, pct: form.thirdPartyPct })
  const money = (v: number) => panelMoney(form.currency || null, businessSymbol, v)
  const setLine = (i: number, key: keyof LineRow, value: string) =>
    setForm((f) => {
      const lines = f.lines.map((l, j) => (j === i ? { ...l, [key]: value } : l))
      return key === 'amount' ? withLines(f, lines) : { ...f, lines }
    })
  const setRow = (i: number, key: 'amount' | 'dueDate', value: string) =>
    setForm((f) => ({
      ...f,
      installments: f.installments.map((r, j) => (j === i ? { ...r, [key]: key === 'amount' ? (value as unknown as number) : value } : r)),
    }))
  const noEmail = !client?.email

  const save = async () => {
    const made = invoiceBodyOf(form)
    if ('error' in made) {
      setError(made.error)
      return
    }
    setSaving(true)
    setError('')
    const problem = await onSave(made.body)
    setSaving(false)
    if (problem !== null) setError(problem)
  }

  return (
    <Dialog open={open} onOpenChange={(next) => !saving && onOpenChange(next)}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-xl">
        <DialogHeader>
          <DialogTitle>
            {editing ? 'Edit Invoice' : 'New Invoice'} — {client?.name}
          </DialogTitle>
          <DialogDescription className="sr-only">The invoice's lines, tax, third-party cut and instalments</DialogDescription>
        </DialogHeader>

        <LineItemsEditor
          lines={form.lines}
          onChange={setLine}
          onRemove={(i) => setForm((f) => withLines(f, f.lines.filter((_, j) => j !== i)))}
          onAdd={() => setForm((f) => ({ ...f, lines: [...f.lines, { description: '', amount: '' }] }))}
          amountPlaceholder="Amount"
          addLabel="Add Line"
          lastLine="disable"
        />

        <div className="flex flex-wrap items-center gap-4">
          <div className="flex items-center gap-2">
            <Label className="gap-2">
              <Checkbox checked={form.applyTax} onCheckedChange={(v) => setForm((f) => ({ ...f, applyTax: v === true }))} /> Apply Tax
            </Label>
            <Input
              aria-label="Tax rate"
              className="w-20"
              type="number"
              min={0}
              max={100}
              step="0.01"
              disabled={!form.applyTax}
              value={form.taxRate}
              onChange={(e) => setForm((f) => ({ ...f, taxRate: e.target.value }))}
            />
            <span className="text-sm text-muted-foreground">%</span>
          </div>
          <div className="flex items-center gap-2">
            <Label className="gap-2">
              <Checkbox checked={form.thirdParty} onCheckedChange={(v) => setForm((f) => ({ ...f, thirdParty: v === true }))} /> 3rd Party %
            </Label>
            <Input
              aria-label="3rd party percentage"
              className="w-20"
              type="number"
              min={0}
              max={100}
              step="0.01"
              disabled={!form.thirdParty}
              value={form.thirdPartyPct}
              onChange={(e) => setForm((f) => ({ ...f, thirdPartyPct: e.target.value }))}
            />
          </div>
        </div>
        {form.thirdParty && (
          <div className="grid gap-2 rounded-md bg-amber-50 p-3 text-xs text-amber-800 dark:bg-amber-950/30 dark:text-amber-200">
            <p>Internal only by default — the client's invoice total is unaffected; this is what your business nets after the 3rd party's cut.</p>
            <Label className="gap-2 text-xs">
              <Checkbox checked={form.showThirdParty} onCheckedChange={(v) => setForm((f) => ({ ...f, showThirdParty: v === true }))} />
              Show 3rd-party cut on the invoice sent to the client
            </Label>
          </div>
        )}

        <div className="grid gap-1">
          <Label className="gap-2">
            <Checkbox checked={form.sendToClient} disabled={noEmail} onCheckedChange={(v) => setForm((f) => ({ ...f, sendToClient: v === true }))} />
            Send to Client{editing?.sentToClientAt ? ' (already sent)' : ''}
          </Label>
          {noEmail && <p className="text-xs text-muted-foreground">This client has no email on file — add one to enable sending.</p>}
        </div>

        <div className="grid gap-1 rounded-md bg-muted/40 p-3 text-sm">
          <TotalRow label="Subtotal" value={money(figures.subtotal)} />
          {form.applyTax && <TotalRow label={`Tax (${Number(form.taxRate) || 0}%)`} value={money(figures.tax)} />}
          <TotalRow className="font-semibold" label="Total (client owes)" value={money(figures.total)} testId="client-invoice-total" />
          {form.thirdParty && (
            <>
              <TotalRow
                className="text-amber-700 dark:text-amber-300"
                label={`3rd Party Cut (${Number(form.thirdPartyPct) || 0}%)`}
                value={`-${money(figures.share)}`}
              />
              <TotalRow className="font-semibold" label="You Net" value={money(figures.net)} />
            </>
          )}
        </div>

        <div className="grid gap-1.5">
          <Label htmlFor="invoice-currency">Currency</Label>
          <select id="invoice-currency" className={inputClasses} value={form.currency} onChange={(e) => setForm((f) => ({ ...f, currency: e.target.value }))}>
            <option value="">Default ({businessCurrency})</option>
            {Object.entries(currencySymbols).map(([code, symbol]) => (
              <option key={code} value={code}>
                {code} — {symbol}
              </option>
            ))}
          </select>
        </div>

        <div className="grid gap-1.5">
          <Label htmlFor="invoice-due-date">Due Date</Label>
          <Input id="invoice-due-date" type="date" value={form.dueDate} onChange={(e) => setForm((f) => ({ ...f, dueDate: e.target.value }))} />
          <p className="text-xs text-muted-foreground">Leave blank when payment is due on receipt.</p>
        </div>

        <div className="grid gap-1.5">
          <Label htmlFor="invoice-notes">Notes</Label>
          <Textarea id="invoice-notes" placeholder="Optional notes…" value={form.notes} onChange={(e) => setForm((f) => ({ ...f, notes: e.target.value }))} />
        </div>

        <div className="grid gap-2">
          <Label className="gap-2">
            <Checkbox checked={form.installmentsOn} onCheckedChange={(v) => setForm((f) => withInstallmentsOn(f, v === true))} /> Split into installments
          </Label>
          {form.installmentsOn && (
            <InstallmentRowsEditor
              countText={countText}
              onCount={(text) => {
                setCountText(text)
                setForm((f) => withCount(f, text))
              }}
              rows={form.installments}
              onChange={setRow}
              countLabel="Number of installments"
            />
          )}
        </div>

        {error && (
          <p role="alert" className="text-sm text-red-600">
            {error}
          </p>
        )}
        <DialogFooter>
          <Button variant="outline" disabled={saving} onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={saving} onClick={() => void save()}>
            {saving ? 'Saving…' : editing ? 'Update Invoice' : 'Create Invoice'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
