// The add and edit dialog of a sale: order details with the duplicate check, financials with the cost
// box, and payment with the status that follows the received amount.
import * as React from 'react'
import { apiFetch } from '@core/api'
import { AddCustomerDialog } from '@core/customers/AddCustomerDialog'
import { currencySymbols } from '@core/currency/currencyRules'
import { Button } from '@ui/button'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input, inputClasses } from '@ui/input'
import { Textarea } from '@ui/textarea'
import type { ProjectIncome } from '../projectsSlice'
import { coupledStatus, emptySaleForm, isPaymentStatus, PAYMENT_METHODS, SALE_STATUSES, saleFormOf, withStatus, type SaleForm } from './sales'

export interface SaleEntryDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  projectId: string
  /** The sale being edited; null for a new one. */
  editing: ProjectIncome | null
  today: string
  businessCurrency: string
  rates: Record<string, number | undefined>
  /** Names of the business's customers, offered in the customer field. */
  customerNames: string[]
  saving: boolean
  onSave: (form: SaleForm) => void
}

type DuplicateKey = 'orderNumber' | 'trackingNumber'

/** The stored sale already holding that number, as the duplicate check answers it; null when none. */
export async function findDuplicate(projectId: string, key: DuplicateKey, value: string): Promise<ProjectIncome | null> {
  try {
    const res = await apiFetch(`/admin/projects/${encodeURIComponent(projectId)}/incomes/check-duplicate?${key}=${encodeURIComponent(value)}`)
    if (!res.ok) return null
    const data = ((await res.json()) as { data?: { isDuplicate?: boolean; existing?: ProjectIncome | null } } | null)?.data
    return data?.isDuplicate && data.existing ? data.existing : null
  } catch {
    return null
  }
}

const selectClasses = inputClasses

export function SaleEntryDialog({
  open,
  onOpenChange,
  projectId,
  editing,
  today,
  businessCurrency,
  rates,
  customerNames,
  saving,
  onSave,
}: SaleEntryDialogProps) {
  const [form, setForm] = React.useState<SaleForm>(() => emptySaleForm(today, businessCurrency))
  const [warnings, setWarnings] = React.useState<Partial<Record<DuplicateKey, string>>>({})
  const [addingCustomer, setAddingCustomer] = React.useState(false)

  React.useEffect(() => {
    if (!open) return
    setForm(editing ? saleFormOf(editing, today, businessCurrency) : emptySaleForm(today, businessCurrency))
    setWarnings({})
  }, [open, editing, today, businessCurrency])

  const set = (key: keyof SaleForm) => (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement>) =>
    setForm((f) => ({ ...f, [key]: e.target.value }))
  const setCoupled = (key: 'amount' | 'receivedAmount') => (e: React.ChangeEvent<HTMLInputElement>) =>
    setForm((f) => {
      const next = { ...f, [key]: e.target.value }
      return { ...next, status: coupledStatus(next) }
    })
  const typeNumber = (key: DuplicateKey) => (e: React.ChangeEvent<HTMLInputElement>) => {
    set(key)(e)
    setWarnings((w) => ({ ...w, [key]: undefined }))
  }
  const check = (key: DuplicateKey) => async () => {
    const value = form[key].trim()
    if (!value) return
    const existing = await findDuplicate(projectId, key, value)
    // The sale being edited holds its own number.
    if (!existing || existing.id === editing?.id) return
    setWarnings((w) => ({ ...w, [key]: `Already exists (added ${existing.incomeDate ?? ''})` }))
  }

  const payout = Number(form.amount)
  const quantity = Number(form.quantity) || 1
  const cost = Number(form.itemCost) || 0
  const tax = Number(form.taxAmount) || 0
  const rate = rates[form.currency]
  const totalCost = cost + tax
  const profit = (Number.isFinite(payout) ? payout : 0) - totalCost
  const ready = form.title.trim() !== '' && form.amount.trim() !== '' && Number.isFinite(payout)

  const warning = (key: DuplicateKey) =>
    warnings[key] && (
      <p role="alert" className="text-xs text-amber-600">
        {'⚠ ' + warnings[key]}
      </p>
    )

  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title={editing ? 'Edit Sale Entry' : 'Add Sale Entry'}
      width="sm:max-w-2xl"
      busy={saving}
      submitLabel={editing ? 'Save' : 'Add'}
      busyLabel="Saving..."
      ready={ready}
      onSubmit={() => onSave(form)}
    >
      <div className="grid max-h-[70vh] gap-4 overflow-y-auto pr-1">
        <Field id="sale-title" label="Title / Description *">
          <Input id="sale-title" placeholder="e.g. TikTok sales — June 10" value={form.title} onChange={set('title')} />
        </Field>
        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="sale-date" label="Sale Date *">
            <Input id="sale-date" type="date" value={form.incomeDate} onChange={set('incomeDate')} />
          </Field>
          <Field id="sale-qty" label="QTY">
            <Input id="sale-qty" type="number" min={1} step={1} value={form.quantity} onChange={set('quantity')} />
          </Field>
        </div>

        <h3 className="text-sm font-semibold">Order Details</h3>
        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="sale-customer" label="Customer">
            <Input id="sale-customer" list="sale-customers" placeholder="Search customer..." value={form.customerName} onChange={set('customerName')} />
            <datalist id="sale-customers">
              {customerNames.map((name) => (
                <option key={name} value={name} />
              ))}
            </datalist>
            <Button type="button" variant="link" size="sm" className="h-auto justify-start p-0" onClick={() => setAddingCustomer(true)}>
              Add new customer
            </Button>
          </Field>
          <Field id="sale-order" label="Order Number">
            <Input id="sale-order" placeholder="Marketplace order #" value={form.orderNumber} onChange={typeNumber('orderNumber')} onBlur={check('orderNumber')} />
            {warning('orderNumber')}
          </Field>
          <Field id="sale-customer-order" label="Customer Order Number">
            <Input id="sale-customer-order" placeholder="Customer's own order #" value={form.customerOrderNumber} onChange={set('customerOrderNumber')} />
          </Field>
          <Field id="sale-card" label="Card Used">
            <Input id="sale-card" placeholder="Last 4 digits or card name" value={form.cardUsed} onChange={set('cardUsed')} />
          </Field>
          <Field id="sale-tracking" label="Tracking Number">
            <Input id="sale-tracking" placeholder="Shipment tracking #" value={form.trackingNumber} onChange={typeNumber('trackingNumber')} onBlur={check('trackingNumber')} />
            {warning('trackingNumber')}
          </Field>
          <Field id="sale-delivery" label="Delivery Date">
            <Input id="sale-delivery" type="date" value={form.deliveryDate} onChange={set('deliveryDate')} />
          </Field>
        </div>

        <h3 className="text-sm font-semibold">Financials</h3>
        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="sale-currency" label="Currency">
            <select id="sale-currency" className={selectClasses} value={form.currency} onChange={set('currency')}>
              {Object.keys(currencySymbols).map((code) => (
                <option key={code} value={code}>
                  {code}
                </option>
              ))}
            </select>
          </Field>
          <div className="grid gap-1.5">
            <Field id="sale-amount" label="Total Payout (Sale Amount) *">
              <Input id="sale-amount" type="number" step="0.01" placeholder="0.00 (use a negative value for a refund/reversal)" value={form.amount} onChange={setCoupled('amount')} />
            </Field>
            {form.currency !== 'USD' && rate && Number.isFinite(payout) && form.amount !== '' && (
              <p className="text-xs text-muted-foreground">{'≈ $' + (payout / rate).toFixed(4) + ' USD'}</p>
            )}
          </div>
          <div className="grid gap-1.5">
            <Field id="sale-cost" label="Item Cost (total for this line)">
              <Input id="sale-cost" type="number" step="0.01" value={form.itemCost} onChange={set('itemCost')} />
            </Field>
            {quantity > 1 && cost > 0 && <p className="text-xs text-muted-foreground">{'≈ ' + (cost / quantity).toFixed(2) + ' per unit'}</p>}
          </div>
          <Field id="sale-tax" label="Tax Amount (total for this line)" hint="Leave as 0 if this sale has no tax. Added to Item Cost for the total cost.">
            <Input id="sale-tax" type="number" step="0.01" value={form.taxAmount} onChange={set('taxAmount')} />
          </Field>
        </div>
        {(cost > 0 || tax > 0) && (
          <div className="flex gap-6 rounded-lg border border-border bg-muted/40 p-3 text-sm" aria-label="Line totals">
            <span>{'Total Cost: ' + totalCost.toFixed(2)}</span>
            <span className={profit >= 0 ? 'text-green-600' : 'text-red-600'}>
              {'Profit: ' + (profit >= 0 ? '+' : '') + profit.toFixed(2) + (payout > 0 ? ` (${((profit / payout) * 100).toFixed(1)}%)` : '')}
            </span>
          </div>
        )}

        <h3 className="text-sm font-semibold">Payment</h3>
        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="sale-status" label="Status">
            <select id="sale-status" className={selectClasses} value={form.status} onChange={(e) => setForm((f) => withStatus(f, e.target.value))}>
              {(SALE_STATUSES.includes(form.status) ? SALE_STATUSES : [...SALE_STATUSES, form.status]).map((s) => (
                <option key={s} value={s}>
                  {s}
                </option>
              ))}
            </select>
          </Field>
          <Field id="sale-method" label="Payment Method">
            <select id="sale-method" className={selectClasses} value={form.paymentMethod} onChange={set('paymentMethod')}>
              {PAYMENT_METHODS.map((m) => (
                <option key={m} value={m}>
                  {m}
                </option>
              ))}
            </select>
          </Field>
          {form.status !== 'Paid' && (
            <Field id="sale-received" label="Amount Already Received">
              <Input
                id="sale-received"
                type="number"
                step="0.01"
                placeholder="How much has been received so far?"
                value={form.receivedAmount}
                onChange={isPaymentStatus(form.status) ? setCoupled('receivedAmount') : set('receivedAmount')}
              />
            </Field>
          )}
        </div>
        <Field id="sale-notes" label="Notes">
          <Textarea id="sale-notes" placeholder="Optional" value={form.notes} onChange={set('notes')} />
        </Field>
      </div>
      <AddCustomerDialog
        open={addingCustomer}
        onOpenChange={setAddingCustomer}
        initialName={form.customerName}
        onCreated={(c) => setForm((f) => ({ ...f, customerName: c.name }))}
      />
    </FormDialog>
  )
}
