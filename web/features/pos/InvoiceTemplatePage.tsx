// "/admin/invoice-template": the invoice template editor with a live preview of each invoice type. The
// route has no code; the page itself refuses employees without "manage_invoices".
import { useEffect, useMemo, useState, type ReactNode } from 'react'
import { useNavigate } from 'react-router'
import { ArrowLeft, Loader2, Lock, RotateCcw, Save } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Switch } from '@ui/switch'
import { Tabs, TabsList, TabsTrigger } from '@ui/tabs'
import { Textarea } from '@ui/textarea'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import {
  INVOICE_TEMPLATE_TYPES,
  PAPER_SIZES,
  defaultFooterFor,
  withInvoiceDefaults,
  type InvoiceTemplateConfig,
  type InvoiceTemplateType,
} from './printing/invoiceTemplate'
import { FALLBACK_TERMS, buildPreviewHtml, previewBusiness, previewCaption, previewFrameWidth } from './invoiceTemplatePreview'
import { fetchInvoiceTemplate, saveInvoiceTemplate, selectInvoiceTemplateState } from './invoiceTemplateSlice'

type Footers = Record<InvoiceTemplateType, string>
type FlagKey = {
  [K in keyof InvoiceTemplateConfig]: InvoiceTemplateConfig[K] extends boolean ? K : never
}[keyof InvoiceTemplateConfig]

const STYLES = ['classic', 'modern', 'minimal'] as const
const FONT_SIZES = ['small', 'medium', 'large'] as const
const NO_ORDER_INFO: InvoiceTemplateType[] = ['medical', 'medicalInstallment', 'prescription', 'client']

/** One footer text per type: the stored message, else the type's default. */
function footersOf(config: InvoiceTemplateConfig): Footers {
  const out = {} as Footers
  for (const { type } of INVOICE_TEMPLATE_TYPES) {
    const stored = config.typeOverrides?.[type]?.footerMessage
    out[type] = typeof stored === 'string' ? stored : defaultFooterFor(type)
  }
  return out
}

/** The types the business holds a code for, in table order; every type when its code list is empty. */
export function offeredTypes(businessCodes: readonly string[] | undefined) {
  if (!businessCodes || businessCodes.length === 0) return INVOICE_TEMPLATE_TYPES
  return INVOICE_TEMPLATE_TYPES.filter((t) => businessCodes.includes(t.bizCode))
}

function Card({ title, note, children }: { title: string; note?: string; children: ReactNode }) {
  return (
    <section role="group" aria-label={title} className="rounded-xl border border-border bg-card p-4 text-card-foreground">
      <h2 className="text-sm font-semibold">{title}</h2>
      {note && <p className="mt-0.5 text-xs text-muted-foreground">{note}</p>}
      <div className="mt-3 space-y-3">{children}</div>
    </section>
  )
}

function ToggleRow({ label, note, checked, onChange }: { label: string; note?: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <div className="flex items-center justify-between gap-3 text-sm">
      <div>
        <div>{label}</div>
        {note && <div className="text-xs text-muted-foreground">{note}</div>}
      </div>
      <Switch aria-label={label} checked={checked} onCheckedChange={onChange} />
    </div>
  )
}

/** A row of choice buttons; `label` heads it unless the card around it already carries the name. */
function Choice({
  label,
  options,
  value,
  onChange,
}: {
  label?: string
  options: readonly { value: string; label: string }[]
  value: string
  onChange: (v: string) => void
}) {
  return (
    <div role={label ? 'group' : undefined} aria-label={label}>
      {label && <div className="mb-1 text-xs font-medium text-muted-foreground">{label}</div>}
      <div className="flex gap-1">
        {options.map((o) => (
          <button
            key={o.value}
            type="button"
            aria-pressed={value === o.value}
            onClick={() => onChange(o.value)}
            className={`flex-1 rounded-md border px-2 py-1 text-xs capitalize ${
              value === o.value ? 'border-primary bg-primary/10 text-primary' : 'border-border'
            }`}
          >
            {o.label}
          </button>
        ))}
      </div>
    </div>
  )
}

const asOptions = (values: readonly string[]) => values.map((v) => ({ value: v, label: v }))

export default function InvoiceTemplatePage() {
  const user = useAppSelector(selectUser)
  const codes = user?.permissionCodes ?? []
  if (user?.role !== 'admin' && codes.length > 0 && !codes.includes('manage_invoices')) {
    return (
      <div className="flex min-h-[60vh] items-center justify-center p-6">
        <div className="text-center">
          <Lock className="mx-auto mb-3 size-10 text-muted-foreground" aria-hidden />
          <h1 className="mb-1 text-xl font-semibold">Access Restricted</h1>
          <p className="text-sm text-muted-foreground">Invoice template management requires admin access.</p>
        </div>
      </div>
    )
  }
  return <InvoiceTemplateEditor businessCodes={user?.businessPermissionCodes} />
}

function InvoiceTemplateEditor({ businessCodes }: { businessCodes: string[] | undefined }) {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { config, loading, saving } = useAppSelector(selectInvoiceTemplateState)
  const settings = useAppSelector(selectBusinessSettings)
  const { symbol, invoiceTerms } = useCurrency()

  const [form, setForm] = useState<InvoiceTemplateConfig>(() => withInvoiceDefaults(null))
  const [footers, setFooters] = useState<Footers>(() => footersOf(withInvoiceDefaults(null)))
  const [changed, setChanged] = useState(false)

  const types = useMemo(() => offeredTypes(businessCodes), [businessCodes])
  const [selected, setSelected] = useState<InvoiceTemplateType>(() => types[0]?.type ?? 'sales')
  const current = types.some((t) => t.type === selected) ? selected : (types[0]?.type ?? 'sales')
  useEffect(() => {
    if (current !== selected) setSelected(current)
  }, [current, selected])

  useEffect(() => {
    void dispatch(fetchInvoiceTemplate())
    if (!settings) void dispatch(fetchSettings())
    // Once on opening: the settings are loaded only when the store has none.
  }, [dispatch])

  // Once the template has loaded, the form takes it (over the defaults) and counts as unchanged. Done
  // while rendering, so that no frame shows the loaded page with the form's old values.
  const [seenLoading, setSeenLoading] = useState(loading)
  if (loading !== seenLoading) {
    setSeenLoading(loading)
    if (!loading) {
      const loaded = withInvoiceDefaults(config)
      setForm(loaded)
      setFooters(footersOf(loaded))
      setChanged(false)
    }
  }

  const set = <K extends keyof InvoiceTemplateConfig>(key: K, value: InvoiceTemplateConfig[K]) => {
    setForm((f) => ({ ...f, [key]: value }))
    setChanged(true)
  }
  const flag = (key: FlagKey) => ({ checked: form[key], onChange: (v: boolean) => set(key, v) })

  const reset = () => {
    const defaults = withInvoiceDefaults(null)
    setForm(defaults)
    setFooters(footersOf(defaults))
    setChanged(true)
  }

  const save = async () => {
    const typeOverrides: InvoiceTemplateConfig['typeOverrides'] = {}
    for (const { type } of INVOICE_TEMPLATE_TYPES) typeOverrides[type] = { footerMessage: footers[type] }
    try {
      await dispatch(saveInvoiceTemplate({ ...form, typeOverrides })).unwrap()
      toast.success('Invoice template saved')
      setChanged(false)
    } catch {
      toast.error('Failed to save template')
    }
  }

  const info = INVOICE_TEMPLATE_TYPES.find((t) => t.type === current) ?? INVOICE_TEMPLATE_TYPES[0]
  const business = previewBusiness(settings)
  const terms = invoiceTerms || settings?.invoiceTerms || FALLBACK_TERMS
  const previewHtml = useMemo(
    () => buildPreviewHtml({ type: current, template: form, footer: footers[current], business, symbol, terms }),
    [current, form, footers, settings, symbol, terms],
  )

  if (loading) {
    return (
      <div className="flex h-64 items-center justify-center" role="status" aria-label="Loading">
        <Loader2 className="h-6 w-6 animate-spin text-muted-foreground" />
      </div>
    )
  }

  const colourPickerValue = /^#[0-9a-fA-F]{6}$/.test(form.primaryColor) ? form.primaryColor : '#2563eb'
  const isClient = current === 'client' || current === 'clientInstallment'

  return (
    <div className="space-y-4 p-4">
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="ghost" size="icon" aria-label="Back" onClick={() => navigate(-1)}>
          <ArrowLeft />
        </Button>
        <div className="flex-1">
          <h1 className="text-xl font-semibold">Invoice Template</h1>
          <p className="text-sm text-muted-foreground">Customize how your invoices, receipts and tickets look when printed</p>
        </div>
        <Button variant="outline" onClick={reset}>
          <RotateCcw /> Reset
        </Button>
        <Button onClick={save} disabled={saving || !changed}>
          <Save /> {saving ? 'Saving…' : 'Save Template'}
        </Button>
      </div>

      <Tabs value={current} onValueChange={(v) => setSelected(v as InvoiceTemplateType)}>
        <TabsList className="h-auto flex-wrap">
          {types.map((t) => (
            <TabsTrigger key={t.type} value={t.type}>
              {t.label}
            </TabsTrigger>
          ))}
        </TabsList>
      </Tabs>

      <div className="grid gap-4 lg:grid-cols-[20rem_1fr]">
        <div className="space-y-4">
          <Card title="Paper Size">
            <Choice
              options={PAPER_SIZES}
              value={form.paperSize}
              onChange={(v) => set('paperSize', v)}
            />
          </Card>
          <Card title="Style">
            <Choice options={asOptions(STYLES)} value={form.style} onChange={(v) => set('style', v)} />
            <div>
              <Label htmlFor="invoice-primary-color" className="mb-1 text-xs text-muted-foreground">
                Primary Color
              </Label>
              <div className="flex items-center gap-2">
                <input
                  type="color"
                  aria-label="Primary Color picker"
                  value={colourPickerValue}
                  onChange={(e) => set('primaryColor', e.target.value)}
                  className="h-8 w-10 cursor-pointer rounded border"
                />
                <Input
                  id="invoice-primary-color"
                  type="text"
                  maxLength={7}
                  value={form.primaryColor}
                  onChange={(e) => set('primaryColor', e.target.value)}
                />
              </div>
            </div>
            <Choice label="Font Size" options={asOptions(FONT_SIZES)} value={form.fontSize} onChange={(v) => set('fontSize', v)} />
          </Card>
          <Card title="Business Info" note="Pulled from your business settings">
            <ToggleRow label="Logo" {...flag('showLogo')} />
            <ToggleRow label="Business Name" {...flag('showBusinessName')} />
            <ToggleRow label="Phone" {...flag('showBusinessPhone')} />
            <ToggleRow label="Email" {...flag('showBusinessEmail')} />
            <ToggleRow label="Address" {...flag('showBusinessAddress')} />
          </Card>
          <Card title={isClient ? 'Client Info' : 'Customer Info'}>
            <ToggleRow label="Phone" {...flag('showCustomerPhone')} />
            <ToggleRow label="Email" {...flag('showCustomerEmail')} />
          </Card>
          {!NO_ORDER_INFO.includes(current) && (
            <Card title="Order / Ticket Info" note="Fields shown in the details section">
              <ToggleRow label="Order / Ticket ID" {...flag('showOrderNumber')} />
              <ToggleRow label="Date" {...flag('showOrderDate')} />
              <ToggleRow label="Payment Method" {...flag('showPaymentMethod')} />
            </Card>
          )}
          <Card title="Invoice Content">
            <ToggleRow label="Tax Breakdown" note="Show each tax line separately" {...flag('showTaxBreakdown')} />
            <ToggleRow label="Terms & Conditions" note="From Settings → Invoice Terms" {...flag('showTermsConditions')} />
          </Card>
          {current === 'medical' && (
            <Card title="Medical Fields" note="Extra data printed on medical invoices">
              <ToggleRow label="Patient Prescriptions" note="Show prescription tags before the footer" {...flag('showPrescriptions')} />
            </Card>
          )}
          {current === 'repair' && (
            <Card title="Repair Ticket Fields" note="Extra device details printed on repair tickets">
              <ToggleRow label="Serial / IMEI" note="Device serial number or IMEI" {...flag('ticketShowSerialNumber')} />
              <ToggleRow label="Accessories" note="Items received with the device" {...flag('ticketShowAccessories')} />
              <ToggleRow label="Expected Completion" note="Estimated repair completion date" {...flag('ticketShowExpectedCompletion')} />
              <ToggleRow label="Assigned Technician" note="Staff member handling the repair" {...flag('ticketShowAssignedTech')} />
              <ToggleRow label="Priority" note="Ticket priority level" {...flag('ticketShowPriority')} />
              <ToggleRow label="Physical Location" note="Where the device is stored" {...flag('ticketShowPhysicalLocation')} />
            </Card>
          )}
        </div>

        <div className="min-w-0 space-y-4">
          <Card title={`${info.label} — Footer Message`} note="Printed at the bottom of this invoice type. Leave empty to use the default.">
            <Textarea
              aria-label={`${info.label} — Footer Message`}
              rows={3}
              value={footers[current]}
              placeholder={defaultFooterFor(current)}
              onChange={(e) => {
                const text = e.target.value
                setFooters((f) => ({ ...f, [current]: text }))
                setChanged(true)
              }}
            />
          </Card>
          <Card title="Live Preview">
            <p className="text-xs text-muted-foreground">{previewCaption(current, form.paperSize)}</p>
            <div className="overflow-auto rounded-lg border bg-gray-50 p-2">
              <iframe
                title="Invoice preview"
                sandbox="allow-same-origin"
                srcDoc={previewHtml}
                width={previewFrameWidth(form.paperSize, current)}
                height={680}
                className="mx-auto block bg-white"
              />
            </div>
          </Card>
        </div>
      </div>
    </div>
  )
}
