import { useEffect, useRef, useState, type ReactNode } from 'react'
import { ArrowLeft, Loader2, RotateCcw, Save } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '../button'
import { Input } from '../input'
import { Label } from '../label'
import { Switch } from '../switch'
import { Textarea } from '../textarea'
import {
  DOCUMENT_TEMPLATE_FONT_SIZES,
  DOCUMENT_TEMPLATE_KINDS,
  DOCUMENT_TEMPLATE_STYLES,
  defaultDocumentTemplate,
  withDocumentDefaults,
  type DocumentTemplateConfig,
  type DocumentTemplateKind,
} from './documentTemplate'

export interface DocumentTemplateEditorProps {
  kind: DocumentTemplateKind
  /** the slice's config */
  config: DocumentTemplateConfig
  loading: boolean
  saving: boolean
  /** dispatches <slice>/save; resolves on success, rejects on failure */
  onSave: (config: DocumentTemplateConfig) => Promise<unknown>
  /** the kind's builder on sample data and the business settings */
  renderPreview: (config: DocumentTemplateConfig) => string
  onBack?: () => void
}

const capitalise = (s: string) => s.charAt(0).toUpperCase() + s.slice(1)

function Card({ title, note, children }: { title: string; note?: string; children: ReactNode }) {
  return (
    <section className="rounded-xl border border-border bg-card p-4 text-card-foreground">
      <h2 className="text-sm font-semibold">{title}</h2>
      {note && <p className="mt-0.5 text-xs text-muted-foreground">{note}</p>}
      <div className="mt-3 space-y-3">{children}</div>
    </section>
  )
}

function ToggleRow({ label, checked, onChange }: { label: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <div className="flex items-center justify-between text-sm">
      <span>{label}</span>
      <Switch aria-label={label} checked={checked} onCheckedChange={onChange} />
    </div>
  )
}

function Choice<T extends string>({
  label,
  options,
  value,
  onChange,
}: {
  label: string
  options: readonly T[]
  value: string
  onChange: (v: T) => void
}) {
  return (
    <div role="group" aria-label={label}>
      <div className="mb-1 text-xs font-medium text-muted-foreground">{label}</div>
      <div className="flex gap-1">
        {options.map((o) => (
          <button
            key={o}
            type="button"
            aria-pressed={value === o}
            onClick={() => onChange(o)}
            className={`flex-1 rounded-md border px-2 py-1 text-xs ${
              value === o ? 'border-primary bg-primary/10 text-primary' : 'border-border'
            }`}
          >
            {capitalise(o)}
          </button>
        ))}
      </div>
    </div>
  )
}

/** The template editor shared by the payslip, gaming ticket and rent invoice template pages. */
export function DocumentTemplateEditor({
  kind,
  config,
  loading,
  saving,
  onSave,
  renderPreview,
  onBack,
}: DocumentTemplateEditorProps) {
  const info = DOCUMENT_TEMPLATE_KINDS[kind]
  const [form, setForm] = useState<DocumentTemplateConfig>(() => withDocumentDefaults(kind, config))
  const [changed, setChanged] = useState(false)
  const wasLoading = useRef(loading)

  // Once the template has loaded, the form takes it and counts as unchanged.
  useEffect(() => {
    if (wasLoading.current && !loading) {
      setForm(withDocumentDefaults(kind, config))
      setChanged(false)
    }
    wasLoading.current = loading
  }, [loading, config, kind])

  const set = <K extends keyof DocumentTemplateConfig>(key: K, value: DocumentTemplateConfig[K]) => {
    setForm((f) => ({ ...f, [key]: value }))
    setChanged(true)
  }

  const reset = () => {
    setForm(defaultDocumentTemplate(kind))
    setChanged(true)
  }

  const save = async () => {
    try {
      await onSave(form)
      toast.success(info.savedMessage)
      setChanged(false)
    } catch {
      toast.error('Failed to save template')
    }
  }

  if (loading) {
    return (
      <div className="flex h-64 items-center justify-center" role="status" aria-label="Loading">
        <Loader2 className="h-6 w-6 animate-spin text-muted-foreground" />
      </div>
    )
  }

  const colourPickerValue = /^#[0-9a-fA-F]{6}$/.test(form.primaryColor) ? form.primaryColor : '#2563eb'

  return (
    <div className="space-y-4 p-4">
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="ghost" size="icon" aria-label="Back" onClick={onBack ?? (() => window.history.back())}>
          <ArrowLeft />
        </Button>
        <div className="flex-1">
          <h1 className="text-xl font-semibold">{info.pageTitle}</h1>
          <p className="text-sm text-muted-foreground">{info.pageSubtitle}</p>
        </div>
        <Button variant="outline" onClick={reset}>
          <RotateCcw /> Reset
        </Button>
        <Button onClick={save} disabled={saving || !changed}>
          <Save /> {saving ? 'Saving…' : 'Save Template'}
        </Button>
      </div>

      <div className="grid gap-4 lg:grid-cols-[18rem_1fr]">
        <div className="space-y-4">
          <Card title="Style">
            <Choice label="Style" options={DOCUMENT_TEMPLATE_STYLES} value={form.style} onChange={(v) => set('style', v)} />
            <div>
              <Label htmlFor={`${kind}-primary-color`} className="mb-1 text-xs text-muted-foreground">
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
                  id={`${kind}-primary-color`}
                  type="text"
                  maxLength={7}
                  value={form.primaryColor}
                  onChange={(e) => set('primaryColor', e.target.value)}
                />
              </div>
            </div>
            <Choice
              label="Font Size"
              options={DOCUMENT_TEMPLATE_FONT_SIZES}
              value={form.fontSize}
              onChange={(v) => set('fontSize', v)}
            />
          </Card>
          <Card title="Business Info" note="Pulled from your business settings">
            <ToggleRow label="Logo" checked={form.showLogo} onChange={(v) => set('showLogo', v)} />
            <ToggleRow label="Business Name" checked={form.showBusinessName} onChange={(v) => set('showBusinessName', v)} />
            <ToggleRow label="Phone" checked={form.showBusinessPhone} onChange={(v) => set('showBusinessPhone', v)} />
            <ToggleRow label="Email" checked={form.showBusinessEmail} onChange={(v) => set('showBusinessEmail', v)} />
            <ToggleRow label="Address" checked={form.showBusinessAddress} onChange={(v) => set('showBusinessAddress', v)} />
          </Card>
        </div>

        <div className="space-y-4">
          <Card title="Footer Message" note={info.footerDescription}>
            <Textarea
              aria-label="Footer Message"
              rows={3}
              value={form.footerText}
              placeholder={info.defaultFooter}
              onChange={(e) => set('footerText', e.target.value)}
            />
          </Card>
          <Card title="Live Preview">
            <p className="text-xs text-muted-foreground">{info.previewLabel}</p>
            <div className="overflow-auto rounded-lg border bg-gray-50 p-2">
              <iframe
                title="Template preview"
                sandbox="allow-same-origin"
                srcDoc={renderPreview(form)}
                width={info.previewWidth}
                height={info.previewHeight}
                className="mx-auto block bg-white"
              />
            </div>
          </Card>
        </div>
      </div>
    </div>
  )
}
