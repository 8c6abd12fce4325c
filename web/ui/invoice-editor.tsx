// Pieces of an invoice form and an invoices sheet: the draft's state, the described lines, the instalment rows, the totals
// panel and the sheet's frame with its loading and empty states.
import * as React from 'react'
import { PlusIcon, Trash2Icon } from 'lucide-react'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from '@ui/sheet'
import { cn } from '@ui/utils'
import { MAX_INSTALLMENTS, MIN_INSTALLMENTS } from '@ui/split-installments'

type Amount = number | string

/** A date as the user's locale writes it; a bare YYYY-MM-DD is read as a local day. */
export const shortDate = (v: string | null | undefined) => {
  if (!v) return '—'
  const bare = /^(\d{4})-(\d{2})-(\d{2})$/.exec(v)
  const d = bare ? new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3])) : new Date(v)
  return Number.isNaN(d.getTime()) ? '—' : d.toLocaleDateString()
}

/** An invoice form's draft, its instalment count as typed, its error and saving flag; each opening starts
 * again from `initial`. */
export function useInvoiceDraft<F>(open: boolean, initial: F, initialCount: number) {
  const [form, setForm] = React.useState<F>(initial)
  const [countText, setCountText] = React.useState(String(initialCount))
  const [error, setError] = React.useState('')
  const [saving, setSaving] = React.useState(false)
  React.useEffect(() => {
    if (!open) return
    setForm(initial)
    setCountText(String(initialCount))
    setError('')
  }, [open, initial, initialCount])
  return { form, setForm, countText, setCountText, error, setError, saving, setSaving }
}

export interface LineItemsEditorProps {
  lines: readonly { description: string; amount: Amount }[]
  onChange: (i: number, key: 'description' | 'amount', value: string) => void
  onRemove: (i: number) => void
  onAdd: () => void
  amountPlaceholder: string
  addLabel: string
  /** the last line's remove button is hidden, or shown disabled */
  lastLine: 'hide' | 'disable'
}

export function LineItemsEditor({ lines, onChange, onRemove, onAdd, amountPlaceholder, addLabel, lastLine }: LineItemsEditorProps) {
  const single = lines.length === 1
  return (
    <div className="grid gap-2">
      <p className="text-sm font-medium">Line Items</p>
      {lines.map((line, i) => (
        <div key={i} className="flex gap-2">
          <Input aria-label={`Description ${i + 1}`} placeholder="Description" value={line.description} onChange={(e) => onChange(i, 'description', e.target.value)} />
          <Input
            aria-label={`Amount ${i + 1}`}
            className="w-32"
            type="number"
            min={0}
            step="0.01"
            placeholder={amountPlaceholder}
            value={line.amount}
            onChange={(e) => onChange(i, 'amount', e.target.value)}
          />
          {!(single && lastLine === 'hide') && (
            <Button variant="ghost" size="icon" aria-label={`Remove line ${i + 1}`} disabled={single} onClick={() => onRemove(i)}>
              <Trash2Icon className="text-red-600" />
            </Button>
          )}
        </div>
      ))}
      <Button variant="outline" size="sm" className="w-fit" onClick={onAdd}>
        <PlusIcon /> {addLabel}
      </Button>
    </div>
  )
}

export interface InstallmentRowsEditorProps {
  countText: string
  onCount: (text: string) => void
  rows: readonly { amount: Amount; dueDate: string }[]
  onChange: (i: number, key: 'amount' | 'dueDate', value: string) => void
  countLabel: string
  amountPlaceholder?: string
  children?: React.ReactNode
}

/** The count of instalments and a row per instalment with its amount and due date. */
export function InstallmentRowsEditor({ countText, onCount, rows, onChange, countLabel, amountPlaceholder, children }: InstallmentRowsEditorProps) {
  return (
    <div className="grid gap-2 rounded-md border border-border p-3">
      <div className="flex items-center gap-2">
        <Label htmlFor="installment-count">{countLabel}</Label>
        <Input
          id="installment-count"
          className="w-20"
          type="number"
          min={MIN_INSTALLMENTS}
          max={MAX_INSTALLMENTS}
          value={countText}
          onChange={(e) => onCount(e.target.value)}
        />
      </div>
      {rows.map((row, i) => (
        <div key={i} className="flex items-center gap-2">
          <span className="w-8 text-sm text-muted-foreground">#{i + 1}</span>
          <Input
            aria-label={`Installment ${i + 1} amount`}
            placeholder={amountPlaceholder}
            className="w-32"
            type="number"
            min={0}
            step="0.01"
            value={row.amount}
            onChange={(e) => onChange(i, 'amount', e.target.value)}
          />
          <Input aria-label={`Installment ${i + 1} due date`} type="date" value={row.dueDate} onChange={(e) => onChange(i, 'dueDate', e.target.value)} />
        </div>
      ))}
      {children}
    </div>
  )
}

/** One label and figure of a totals panel. */
export function TotalRow({ label, value, className, testId }: { label: React.ReactNode; value: React.ReactNode; className?: string; testId?: string }) {
  return (
    <div className={cn('flex justify-between', className)}>
      <span>{label}</span>
      <span data-testid={testId}>{value}</span>
    </div>
  )
}

export interface InvoicesSheetFrameProps {
  open: boolean
  onClose: () => void
  title: React.ReactNode
  description: string
  onNew: () => void
  loading: boolean
  loadingText: string
  empty: boolean
  children: React.ReactNode
}

/** The sheet from the right that lists one party's invoices, with its New Invoice button. */
export function InvoicesSheetFrame({ open, onClose, title, description, onNew, loading, loadingText, empty, children }: InvoicesSheetFrameProps) {
  return (
    <Sheet open={open} onOpenChange={(next) => !next && onClose()}>
      <SheetContent side="right" className="w-full overflow-y-auto sm:max-w-xl">
        <SheetHeader>
          <SheetTitle>{title}</SheetTitle>
          <SheetDescription className="sr-only">{description}</SheetDescription>
        </SheetHeader>
        <div className="flex flex-col gap-3 px-4 pb-6">
          <Button className="w-fit" onClick={onNew}>
            <PlusIcon /> New Invoice
          </Button>
          {loading ? (
            <p className="text-sm text-muted-foreground">{loadingText}</p>
          ) : empty ? (
            <p className="text-sm text-muted-foreground">No invoices yet. Create the first one.</p>
          ) : (
            children
          )}
        </div>
      </SheetContent>
    </Sheet>
  )
}
