// "/admin/tickets/new": the four-step intake of a device for repair.
import { useEffect, useMemo, useState } from 'react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import { userPasses } from '@core/routing/access'
import { AccessDeniedScreen } from '@core/routing/guards'
import { apiFetch } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { useCustomerQuickSearch, type Customer } from '@ui/customer-quick-search'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Textarea } from '@ui/textarea'
import { VendorSuggestionDrawer } from '@ui/vendor-suggestion-drawer'
import {
  clearDevices,
  createTicket,
  createTicketCustomer,
  createTicketTax,
  fetchDevices,
  fetchNewTicketRef,
  selectNewTicket,
} from './newTicketSlice'
import { LineTable, RemoveLineButton } from './LineTable'
import { PatternDialog } from './PatternDialog'
import { WIZARD_PRIORITIES, chargeAmount, chargesTotal, estimatedCost, partsTotal, type WarrantyUnit } from './ticketRules'
import { addPart, categoryLevels, emptyWizardForm, ticketBody, type AddedCharge, type PartLine, type WizardForm } from './wizardRules'

const STEPS = [
  { label: 'Customer', caption: 'Who is this ticket for?' },
  { label: 'Device & Specs', caption: 'Device details and specifications' },
  { label: 'Issue & Parts', caption: 'Problem description, parts, and charges' },
  { label: 'Pricing & Assign', caption: 'Costs, assignment, warranty, and tax' },
]

const selectClass = 'w-full rounded-md border border-border bg-background px-2 py-2 text-sm disabled:opacity-50'

interface FoundProduct {
  id: string
  name: string
  sku?: string | null
  price?: number | string | null
}

export default function NewTicketPage() {
  const user = useAppSelector((state) => state.auth.user)
  if (!userPasses(user, 'create_tickets')) return <AccessDeniedScreen />
  return <Wizard />
}

function Field({ id, label, children }: { id?: string; label: string; children: React.ReactNode }) {
  return (
    <div className="space-y-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  )
}

/** A select with a first, empty choice named `blank`. */
function Choice(props: { id: string; value: string; onChange: (value: string) => void; blank: string; options: { value: string; label: string }[] }) {
  return (
    <select id={props.id} className={selectClass} value={props.value} onChange={(e) => props.onChange(e.target.value)}>
      <option value="">{props.blank}</option>
      {props.options.map((o) => (
        <option key={o.value} value={o.value}>
          {o.label}
        </option>
      ))}
    </select>
  )
}

function Wizard() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { fmt, symbol } = useCurrency()
  const user = useAppSelector((state) => state.auth.user)
  const ref = useAppSelector(selectNewTicket)

  const [step, setStep] = useState(0)
  const [form, setForm] = useState<WizardForm>(emptyWizardForm)
  const [customer, setCustomer] = useState<Customer | null>(null)
  const [addingCustomer, setAddingCustomer] = useState(false)
  const [categoryPath, setCategoryPath] = useState<string[]>([])
  const [parts, setParts] = useState<PartLine[]>([])
  const [charges, setCharges] = useState<AddedCharge[]>([])
  const [specs, setSpecs] = useState<{ key: string; value: string }[]>([])
  const [lockMode, setLockMode] = useState<'passcode' | 'pattern'>('passcode')
  const [pattern, setPattern] = useState<number[]>([])
  const [patternOpen, setPatternOpen] = useState(false)
  const [warrantyUnit, setWarrantyUnit] = useState<WarrantyUnit>('Days')
  const [assignee, setAssignee] = useState('')
  const [status, setStatus] = useState('')
  const [partSearch, setPartSearch] = useState('')
  const [found, setFound] = useState<FoundProduct[]>([])
  const [drawerOpen, setDrawerOpen] = useState(false)
  const [taxForm, setTaxForm] = useState<{ name: string; percentage: string } | null>(null)

  const set = <K extends keyof WizardForm>(key: K, value: WizardForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const { results } = useCustomerQuickSearch(customer ? '' : form.customerName)

  useEffect(() => {
    void dispatch(fetchNewTicketRef())
  }, [dispatch])
  useEffect(() => {
    const preset = ref.ticketStatuses.find((s) => s.isDefault)
    if (preset) setStatus(preset.name)
  }, [ref.ticketStatuses])

  // The parts search, after 500 ms of quiet; nothing found for 3 characters or more opens the drawer.
  const hasVendorAccess = !user?.permissionCodes?.length || user.permissionCodes.includes('access_vendor_buyer')
  useEffect(() => {
    const text = partSearch.trim()
    if (!text) {
      setFound([])
      return
    }
    let current = true
    const timer = setTimeout(async () => {
      try {
        // Active products only, as at the sale screen: a wholesale delivery not yet received is no part.
        const res = await apiFetch(`/admin/products?search=${encodeURIComponent(text)}&limit=10&status=active`)
        const body = (await res.json().catch(() => null)) as { data?: FoundProduct[] } | null
        const list = res.ok && Array.isArray(body?.data) ? body.data : []
        if (!current) return
        setFound(list)
        if (!list.length && text.length >= 3 && localStorage.getItem('vendor_suggestions_enabled') !== 'false') setDrawerOpen(true)
      } catch {
        if (current) setFound([])
      }
    }, 500)
    return () => {
      current = false
      clearTimeout(timer)
    }
  }, [partSearch])

  const partsSum = partsTotal(parts)
  const chargesSum = chargesTotal(charges, partsSum)
  const tax = ref.taxes.find((t) => t.id === form.taxId) ?? null
  // The estimate follows the parts, the charges and the tax; a typed value stays until the next change.
  const taxPercentage = form.isTaxExcluded && tax ? tax.percentage : null
  useEffect(() => {
    const next = estimatedCost(partsSum, chargesSum, taxPercentage, form.isTaxExcluded)
    if (next !== undefined) setForm((f) => ({ ...f, estimatedCost: next }))
  }, [partsSum, chargesSum, taxPercentage, form.isTaxExcluded])

  const levels = useMemo(() => categoryLevels(ref.categories, categoryPath), [ref.categories, categoryPath])
  const categoryId = [...categoryPath].reverse().find(Boolean) ?? null
  const phoneValid = isValidPhone(form.customerPhone)
  const unusedCharges = ref.availableCharges.filter((c) => !charges.some((a) => a.name === c.name))

  const pickCustomer = (c: Customer) => {
    setCustomer(c)
    setForm((f) => ({ ...f, customerName: c.name, customerPhone: c.phone ?? '' }))
  }
  const addCustomer = async () => {
    setAddingCustomer(true)
    const result = await dispatch(createTicketCustomer(form.customerName.trim()))
    setAddingCustomer(false)
    if (createTicketCustomer.fulfilled.match(result)) pickCustomer(result.payload)
  }
  const chooseManufacturer = (id: string) => {
    setForm((f) => ({ ...f, manufacturerId: id, deviceId: '' }))
    if (id) void dispatch(fetchDevices(id))
    else dispatch(clearDevices())
  }
  const chooseDevice = (id: string) => {
    const device = ref.devices.find((d) => d.id === id)
    setForm((f) => ({ ...f, deviceId: id, model: device ? device.model || device.name : f.model }))
  }
  const saveTax = async () => {
    if (!taxForm?.name.trim()) return
    const result = await dispatch(createTicketTax({ name: taxForm.name.trim(), percentage: Number.parseFloat(taxForm.percentage) || 0 }))
    if (createTicketTax.fulfilled.match(result)) {
      set('taxId', result.payload.id)
      setTaxForm(null)
    } else {
      toast.error('Failed to create tax')
    }
  }
  const submit = async () => {
    if (!form.customerName.trim() || !form.issue.trim()) return
    const body = ticketBody(form, {
      customerId: customer ? String(customer.id) : null,
      categoryId,
      parts,
      charges,
      specs,
      lockMode,
      pattern,
      warrantyUnit,
      assignedUserId: assignee || null,
      status: status || null,
    })
    const result = await dispatch(createTicket(body))
    if (createTicket.rejected.match(result)) {
      toastRefusal('Failed to create ticket', result.payload)
      return
    }
    toast.success('Ticket created')
    navigate('/admin/tickets')
  }

  const sumLine =
    partsSum > 0 && chargesSum > 0
      ? `Parts: ${fmt(partsSum)} + Charges: ${fmt(chargesSum)} = ${fmt(partsSum + chargesSum)}`
      : partsSum > 0
        ? `Parts subtotal: ${fmt(partsSum)}`
        : chargesSum > 0
          ? `Charges total: ${fmt(chargesSum)}`
          : ''

  return (
    <div className="mx-auto max-w-3xl space-y-4 p-4 md:p-6">
      <div className="flex items-center justify-between">
        <h1 className="text-2xl font-semibold">New Repair Ticket</h1>
        <Button variant="outline" onClick={() => (step === 0 ? navigate('/admin/tickets') : setStep(step - 1))}>
          {step === 0 ? 'Cancel' : 'Back'}
        </Button>
      </div>
      <ol className="grid grid-cols-4 gap-2" aria-label="Steps">
        {STEPS.map((s, i) => (
          <li key={s.label}>
            <button
              type="button"
              disabled={i >= step}
              aria-current={i === step ? 'step' : undefined}
              onClick={() => setStep(i)}
              className={`w-full rounded-md border p-2 text-left text-xs ${i === step ? 'border-primary' : 'border-border'}`}
            >
              <span className="font-semibold">
                {i < step ? '✓' : i + 1} {s.label}
              </span>
              <span className="block text-muted-foreground">{s.caption}</span>
            </button>
          </li>
        ))}
      </ol>

      {ref.loading ? (
        <div className="space-y-3" aria-busy="true">
          {[0, 1, 2].map((i) => (
            <div key={i} className="h-20 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : (
        <section className="space-y-4 rounded-lg border border-border bg-card p-4">
          {step === 0 && (
            <>
              <h2 className="font-semibold">Customer Information</h2>
              {customer ? (
                <div className="flex items-center justify-between rounded-md border border-border px-3 py-2">
                  <div>
                    <p className="text-sm font-medium">{customer.name}</p>
                    {customer.phone && <p className="text-xs text-muted-foreground">{customer.phone}</p>}
                  </div>
                  <Button variant="ghost" size="sm" aria-label="Clear customer" onClick={() => setCustomer(null)}>
                    ×
                  </Button>
                </div>
              ) : (
                <>
                  <Input
                    aria-label="Search customer"
                    placeholder="Search customer by name or phone..."
                    value={form.customerName}
                    onChange={(e) => set('customerName', e.target.value)}
                  />
                  {form.customerName.trim() && (
                    <ul className="divide-y divide-border rounded-md border border-border" aria-label="Customers found">
                      {results.map((c) => (
                        <li key={String(c.id)}>
                          <button type="button" className="w-full px-3 py-2 text-left text-sm hover:bg-muted" onClick={() => pickCustomer(c)}>
                            {c.name} <span className="text-muted-foreground">{c.phone}</span>
                          </button>
                        </li>
                      ))}
                      <li>
                        <button type="button" className="w-full px-3 py-2 text-left text-sm text-primary" disabled={addingCustomer} onClick={addCustomer}>
                          {addingCustomer ? 'Adding...' : `Add "${form.customerName.trim()}" as new customer`}
                        </button>
                      </li>
                    </ul>
                  )}
                  <Field id="customer-name" label="Customer Name *">
                    <Input id="customer-name" placeholder="Full name" value={form.customerName} onChange={(e) => set('customerName', e.target.value)} />
                  </Field>
                  <Field label="Phone Number">
                    <PhoneInput value={form.customerPhone} onChange={(v) => set('customerPhone', v)} error={!phoneValid} />
                  </Field>
                </>
              )}
              <div className="flex justify-end">
                <Button disabled={!form.customerName.trim()} onClick={() => setStep(1)}>
                  Next: Device Details
                </Button>
              </div>
            </>
          )}

          {step === 1 && (
            <>
              <h2 className="font-semibold">Device Details</h2>
              {levels.map((options, i) => (
                <Field key={i} id={`category-${i}`} label={i === 0 ? 'Category (optional)' : `Subcategory (level ${i + 1})`}>
                  <Choice
                    id={`category-${i}`}
                    value={categoryPath[i] ?? ''}
                    onChange={(v) => setCategoryPath([...categoryPath.slice(0, i), v].filter((id, j) => j < i || id))}
                    blank="— None —"
                    options={options.map((c) => ({ value: c.id, label: c.name }))}
                  />
                </Field>
              ))}
              {categoryPath.length > 0 && (
                <p className="text-xs text-muted-foreground">
                  {categoryPath.map((id) => ref.categories.find((c) => c.id === id)?.name).join(' › ')}
                </p>
              )}
              <div className="grid gap-3 sm:grid-cols-2">
                <Field id="manufacturer" label="Manufacturer">
                  <Choice
                    id="manufacturer"
                    value={form.manufacturerId}
                    onChange={chooseManufacturer}
                    blank="None"
                    options={ref.manufacturers.map((m) => ({ value: m.id, label: m.name }))}
                  />
                </Field>
                <Field id="device" label="Device / Model">
                  <select
                    id="device"
                    className={selectClass}
                    disabled={!form.manufacturerId}
                    value={form.deviceId}
                    onChange={(e) => chooseDevice(e.target.value)}
                  >
                    <option value="">
                      {!form.manufacturerId ? 'Choose manufacturer first' : ref.devicesLoading ? 'Loading...' : 'Select device'}
                    </option>
                    {ref.devices.map((d) => (
                      <option key={d.id} value={d.id}>
                        {d.model ? `${d.name} — ${d.model}` : d.name}
                      </option>
                    ))}
                  </select>
                </Field>
                <Field id="serial" label="Serial Number / IMEI">
                  <Input id="serial" placeholder="Optional" value={form.serialNumber} onChange={(e) => set('serialNumber', e.target.value)} />
                </Field>
                <Field id="location" label="Physical Location">
                  <Input
                    id="location"
                    placeholder="e.g. Front counter, Shelf B2"
                    value={form.physicalLocation}
                    onChange={(e) => set('physicalLocation', e.target.value)}
                  />
                </Field>
              </div>
              <fieldset className="space-y-2">
                <legend className="text-sm font-medium">Phone Lock</legend>
                <div className="flex gap-2">
                  {(['passcode', 'pattern'] as const).map((mode) => (
                    <Button key={mode} size="sm" variant={lockMode === mode ? 'default' : 'outline'} onClick={() => setLockMode(mode)}>
                      {mode === 'passcode' ? 'Passcode' : 'Pattern Lock'}
                    </Button>
                  ))}
                </div>
                {lockMode === 'passcode' ? (
                  <Input
                    aria-label="Passcode"
                    placeholder="Enter passcode"
                    maxLength={32}
                    autoComplete="off"
                    value={form.lockCode}
                    onChange={(e) => set('lockCode', e.target.value)}
                  />
                ) : (
                  <button
                    type="button"
                    className="w-full rounded-md border border-dashed border-border p-3 text-sm"
                    onClick={() => setPatternOpen(true)}
                  >
                    {pattern.length ? `Pattern set (${pattern.length} points)` : 'Click to draw pattern lock'}
                  </button>
                )}
              </fieldset>
              <div className="space-y-2">
                <div className="flex items-center justify-between">
                  <h3 className="text-sm font-medium">Specifications</h3>
                  <Button size="sm" variant="outline" onClick={() => setSpecs([...specs, { key: '', value: '' }])}>
                    Add Spec
                  </Button>
                </div>
                {specs.length === 0 && <p className="text-xs text-muted-foreground">Add device specifications like Storage, RAM, Color, etc.</p>}
                {specs.map((s, i) => (
                  <div key={i} className="flex gap-2">
                    <Input
                      aria-label={`Spec ${i + 1} key`}
                      placeholder="e.g. Storage"
                      value={s.key}
                      onChange={(e) => setSpecs(specs.map((x, j) => (j === i ? { ...x, key: e.target.value } : x)))}
                    />
                    <Input
                      aria-label={`Spec ${i + 1} value`}
                      placeholder="e.g. 256GB"
                      value={s.value}
                      onChange={(e) => setSpecs(specs.map((x, j) => (j === i ? { ...x, value: e.target.value } : x)))}
                    />
                    <Button size="sm" variant="ghost" aria-label={`Remove spec ${i + 1}`} onClick={() => setSpecs(specs.filter((_, j) => j !== i))}>
                      ×
                    </Button>
                  </div>
                ))}
              </div>
              <div className="flex justify-between">
                <Button variant="outline" onClick={() => setStep(0)}>
                  Back
                </Button>
                <Button onClick={() => setStep(2)}>Next: Service & Pricing</Button>
              </div>
            </>
          )}

          {step === 2 && (
            <>
              <h2 className="font-semibold">Issue & Service</h2>
              <Field id="issue" label="Problem Description *">
                <Textarea id="issue" placeholder="Describe the problem in detail..." value={form.issue} onChange={(e) => set('issue', e.target.value)} />
              </Field>
              <div className="grid gap-3 sm:grid-cols-2">
                <Field id="accessories" label="Accessories Received">
                  <Input id="accessories" placeholder="Charger, case, etc." value={form.accessories} onChange={(e) => set('accessories', e.target.value)} />
                </Field>
                <Field id="priority" label="Priority">
                  <select id="priority" className={selectClass} value={form.priority} onChange={(e) => set('priority', e.target.value)}>
                    {WIZARD_PRIORITIES.map((p) => (
                      <option key={p}>{p}</option>
                    ))}
                  </select>
                </Field>
                <Field id="expected" label="Expected Completion">
                  <Input id="expected" type="date" value={form.expectedCompletion} onChange={(e) => set('expectedCompletion', e.target.value)} />
                </Field>
              </div>
              <Field id="notes" label="Internal Notes">
                <Textarea id="notes" placeholder="Notes for staff only..." value={form.notes} onChange={(e) => set('notes', e.target.value)} />
              </Field>

              <section className="space-y-2" aria-label="Parts & Products Used">
                <h3 className="text-sm font-medium">Parts & Products Used</h3>
                <Input
                  aria-label="Search parts"
                  placeholder="Search product by name or SKU to add..."
                  value={partSearch}
                  onChange={(e) => setPartSearch(e.target.value)}
                />
                {found.length > 0 && (
                  <ul className="divide-y divide-border rounded-md border border-border" aria-label="Products found">
                    {found.map((p) => (
                      <li key={p.id}>
                        <button
                          type="button"
                          className="flex w-full justify-between px-3 py-2 text-left text-sm hover:bg-muted"
                          onClick={() => {
                            setParts(addPart(parts, p))
                            setPartSearch('')
                            setFound([])
                          }}
                        >
                          <span>
                            {p.name} {p.sku ? <span className="text-muted-foreground">[{p.sku}]</span> : null}
                          </span>
                          <span>{fmt(Number(p.price) || 0)}</span>
                        </button>
                      </li>
                    ))}
                  </ul>
                )}
                {parts.length === 0 ? (
                  <p className="text-xs text-muted-foreground">No parts added yet — search for products above</p>
                ) : (
                  <LineTable headings={['Product', 'Qty', 'Unit Price', 'Subtotal', '']} totalLabel="Parts Total" total={fmt(partsSum)}>
                    {parts.map((l, i) => (
                      <tr key={l.productId}>
                        <td>{l.productName}</td>
                        <td>
                          <Input
                            aria-label={`Qty of ${l.productName}`}
                            type="number"
                            min={1}
                            value={l.quantity}
                            onChange={(e) => {
                              const q = Math.max(1, Number.parseInt(e.target.value, 10) || 1)
                              setParts(parts.map((x, j) => (j === i ? { ...x, quantity: q } : x)))
                            }}
                            className="w-20"
                          />
                        </td>
                        <td>
                          <Input
                            aria-label={`Unit price of ${l.productName}`}
                            type="number"
                            min={0}
                            step={0.01}
                            value={l.unitPrice}
                            onChange={(e) => {
                              const p = Math.max(0, Number.parseFloat(e.target.value) || 0)
                              setParts(parts.map((x, j) => (j === i ? { ...x, unitPrice: p } : x)))
                            }}
                            className="w-28"
                          />
                        </td>
                        <td>{fmt(l.quantity * l.unitPrice)}</td>
                        <td>
                          <RemoveLineButton name={l.productName} onClick={() => setParts(parts.filter((_, j) => j !== i))} />
                        </td>
                      </tr>
                    ))}
                  </LineTable>
                )}
              </section>

              <section className="space-y-2" aria-label="Misc Charges">
                <h3 className="text-sm font-medium">Misc Charges</h3>
                {ref.availableCharges.length === 0 ? (
                  <p className="text-xs text-muted-foreground">No misc charges configured. Go to Settings → Misc Charges to add them.</p>
                ) : (
                  <select
                    aria-label="Add charge"
                    className={selectClass}
                    value=""
                    onChange={(e) => {
                      const c = ref.availableCharges.find((x) => x.id === e.target.value)
                      if (c) setCharges([...charges, { name: c.name, amount: c.amount, type: c.type }])
                    }}
                  >
                    <option value="">+ Add charge</option>
                    {unusedCharges.map((c) => (
                      <option key={c.id} value={c.id}>
                        {c.name} ({c.type === 'percentage' ? `${c.amount}%` : fmt(c.amount)})
                      </option>
                    ))}
                  </select>
                )}
                {charges.length === 0 ? (
                  ref.availableCharges.length > 0 && (
                    <p className="text-xs text-muted-foreground">
                      No charges added — use the dropdown above to add labour fees, service charges, etc.
                    </p>
                  )
                ) : (
                  <LineTable headings={['Charge', 'Rate', 'Amount', '']} totalLabel="Charges Total" total={fmt(chargesSum)}>
                    {charges.map((c, i) => (
                      <tr key={c.name}>
                        <td>{c.name}</td>
                        <td>{c.type === 'percentage' ? `${c.amount}%` : fmt(c.amount)}</td>
                        <td>{fmt(chargeAmount(c, partsSum))}</td>
                        <td>
                          <RemoveLineButton name={c.name} onClick={() => setCharges(charges.filter((_, j) => j !== i))} />
                        </td>
                      </tr>
                    ))}
                  </LineTable>
                )}
              </section>
              <div className="flex justify-between">
                <Button variant="outline" onClick={() => setStep(1)}>
                  Back
                </Button>
                <Button disabled={!form.issue.trim()} onClick={() => setStep(3)}>
                  Next: Pricing & Assign
                </Button>
              </div>
            </>
          )}

          {step === 3 && (
            <>
              <h2 className="font-semibold">Assignment & Pricing</h2>
              <div className="grid gap-3 sm:grid-cols-2">
                <Field id="assignee" label="Assign To (Optional)">
                  <Choice
                    id="assignee"
                    value={assignee}
                    onChange={setAssignee}
                    blank="Unassigned"
                    options={ref.staffList.map((s) => ({ value: s.id, label: s.fullName }))}
                  />
                </Field>
                <Field id="ticket-status" label="Ticket Status">
                  <Choice
                    id="ticket-status"
                    value={status}
                    onChange={setStatus}
                    blank="Default"
                    options={ref.ticketStatuses.map((s) => ({ value: s.name, label: s.name }))}
                  />
                </Field>
                <Field id="estimate" label={`Estimated Cost (${symbol})`}>
                  <Input
                    id="estimate"
                    type="number"
                    min={0}
                    step={0.01}
                    placeholder={partsSum > 0 ? `Parts: ${partsSum.toFixed(2)}` : '0.00'}
                    value={form.estimatedCost}
                    onChange={(e) => set('estimatedCost', e.target.value)}
                  />
                </Field>
                <Field id="advance" label={`Advance Payment (${symbol})`}>
                  <Input
                    id="advance"
                    type="number"
                    min={0}
                    step={0.01}
                    placeholder="0.00"
                    value={form.advancePayment}
                    onChange={(e) => set('advancePayment', e.target.value)}
                  />
                </Field>
                <Field id="warranty" label="Warranty Applicable">
                  <div className="flex gap-2">
                    <Input id="warranty" type="number" min={0} placeholder="90" value={form.warrantyDays} onChange={(e) => set('warrantyDays', e.target.value)} />
                    <select aria-label="Warranty unit" className={selectClass} value={warrantyUnit} onChange={(e) => setWarrantyUnit(e.target.value as WarrantyUnit)}>
                      <option>Days</option>
                      <option>Months</option>
                      <option>Years</option>
                    </select>
                  </div>
                </Field>
                <Field id="tax-mode" label="Tax Configuration">
                  <select
                    id="tax-mode"
                    className={selectClass}
                    value={form.isTaxExcluded ? 'exclude' : 'include'}
                    onChange={(e) => set('isTaxExcluded', e.target.value === 'exclude')}
                  >
                    <option value="include">Include Tax</option>
                    <option value="exclude">Exclude Tax</option>
                  </select>
                </Field>
              </div>
              {form.isTaxExcluded && (
                <div className="space-y-2">
                  {ref.taxes.length ? (
                    <Field id="tax" label="Select Tax">
                      <Choice
                        id="tax"
                        value={form.taxId}
                        onChange={(v) => set('taxId', v)}
                        blank="No Tax"
                        options={ref.taxes.map((t) => ({ value: t.id, label: `${t.name} (${t.percentage}%)` }))}
                      />
                    </Field>
                  ) : (
                    <p className="text-sm text-muted-foreground">No taxes configured.</p>
                  )}
                  {taxForm ? (
                    <div className="flex flex-wrap items-end gap-2">
                      <Field id="tax-name" label="Tax Name">
                        <Input id="tax-name" placeholder="VAT" value={taxForm.name} onChange={(e) => setTaxForm({ ...taxForm, name: e.target.value })} />
                      </Field>
                      <Field id="tax-percentage" label="Percentage %">
                        <Input
                          id="tax-percentage"
                          type="number"
                          value={taxForm.percentage}
                          onChange={(e) => setTaxForm({ ...taxForm, percentage: e.target.value })}
                        />
                      </Field>
                      <Button variant="outline" onClick={() => setTaxForm(null)}>
                        Cancel
                      </Button>
                      <Button onClick={saveTax}>Save Tax</Button>
                    </div>
                  ) : (
                    ref.taxes.length === 0 && (
                      <Button size="sm" variant="outline" onClick={() => setTaxForm({ name: '', percentage: '' })}>
                        Add Tax
                      </Button>
                    )
                  )}
                  {tax && partsSum + chargesSum > 0 && (
                    <p className="text-sm">Tax Amount: {fmt(((partsSum + chargesSum) * tax.percentage) / 100)}</p>
                  )}
                </div>
              )}
              {sumLine && <p className="text-xs text-muted-foreground">{sumLine} — you can set a different estimated cost above</p>}
              <div className="flex justify-between">
                <Button variant="outline" onClick={() => setStep(2)}>
                  Back
                </Button>
                <Button disabled={ref.actionLoading || !form.issue.trim() || !phoneValid} onClick={submit}>
                  {ref.actionLoading ? 'Creating...' : 'Create Ticket'}
                </Button>
              </div>
            </>
          )}
        </section>
      )}

      <PatternDialog open={patternOpen} initial={pattern} onClose={() => setPatternOpen(false)} onSave={setPattern} />
      <VendorSuggestionDrawer
        open={drawerOpen}
        onClose={() => setDrawerOpen(false)}
        searchQuery={partSearch.trim()}
        hasVendorAccess={hasVendorAccess}
        businessCategory={user?.businessCategory}
      />
    </div>
  )
}
