// The invoices of one patient, in a sheet from the right: a card per invoice with its lines, tax, notes
// and, for a plan, the instalments (loaded on the first expansion) with their receipts and payment.
import { ChevronDownIcon, ChevronRightIcon, Loader2Icon, PencilIcon, PrinterIcon, Trash2Icon } from 'lucide-react'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { InvoicesSheetFrame, shortDate } from '@ui/invoice-editor'
import { cn } from '@ui/utils'
import { invoiceMoney, type Installment, type MedicalInvoice, type Patient } from './medicalRules'

const invoiceBadge = (status: string) =>
  status === 'Paid'
    ? 'border-green-200 bg-green-50 text-green-700 dark:border-green-900 dark:bg-green-950/40 dark:text-green-300'
    : status === 'Partially Paid'
      ? 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-300'
      : 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300'

const installmentBadge = (status: string) =>
  status === 'Paid'
    ? 'border-green-200 bg-green-50 text-green-700 dark:border-green-900 dark:bg-green-950/40 dark:text-green-300'
    : 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300'

export interface InstallmentState {
  expanded: Record<string, boolean>
  loading: Record<string, boolean>
  loaded: Record<string, Installment[]>
  paying: Record<string, boolean>
}

export interface InvoicesSheetProps {
  patient: Patient | null
  invoices: MedicalInvoice[]
  loading: boolean
  businessSymbol: string
  plans: InstallmentState
  onClose: () => void
  onNew: () => void
  onEdit: (invoice: MedicalInvoice) => void
  onDelete: (invoice: MedicalInvoice) => void
  onPrint: (invoice: MedicalInvoice) => void
  onToggle: (invoice: MedicalInvoice) => void
  onPay: (invoice: MedicalInvoice, installment: Installment) => void
  onPrintReceipt: (invoice: MedicalInvoice, installment: Installment) => void
}

export function InvoicesSheet(props: InvoicesSheetProps) {
  const { patient, invoices, loading, businessSymbol, plans } = props
  return (
    <InvoicesSheetFrame
      open={patient !== null}
      onClose={props.onClose}
      title={<>Invoices — {patient?.name}</>}
      description="The patient's medical invoices"
      onNew={props.onNew}
      loading={loading}
      loadingText="Loading invoices..."
      empty={invoices.length === 0}
    >
      {invoices.map((invoice) => {
        const money = (v: unknown) => invoiceMoney(invoice, businessSymbol, v)
        const expanded = !!plans.expanded[invoice.id]
        const rows = plans.loaded[invoice.id]
        return (
          <article key={invoice.id} aria-label={`Invoice ${invoice.invoiceNumber ?? ''}`.trim()} className="rounded-lg border border-border bg-card p-3">
            <div className="flex flex-wrap items-center justify-between gap-2">
              <div className="flex items-center gap-2">
                <Badge variant="outline" className={cn(invoiceBadge(invoice.status))}>
                  {invoice.status}
                </Badge>
                <span className="text-xs text-muted-foreground">{shortDate(invoice.createdAt)}</span>
                {invoice.invoiceNumber && <span className="font-mono text-xs text-muted-foreground">{invoice.invoiceNumber}</span>}
              </div>
              <div className="flex items-center gap-1">
                <span className="mr-2 font-semibold" data-testid="invoice-total">
                  {money(invoice.total)}
                </span>
                <Button variant="ghost" size="icon" aria-label="Print invoice" onClick={() => props.onPrint(invoice)}>
                  <PrinterIcon />
                </Button>
                <Button variant="ghost" size="icon" aria-label="Edit invoice" onClick={() => props.onEdit(invoice)}>
                  <PencilIcon />
                </Button>
                <Button variant="ghost" size="icon" aria-label="Delete invoice" onClick={() => props.onDelete(invoice)}>
                  <Trash2Icon className="text-red-600" />
                </Button>
              </div>
            </div>
            <ul className="mt-2 grid gap-1 text-sm">
              {invoice.lineItems.map((line, i) => (
                <li key={i} className="flex justify-between">
                  <span>{line.description}</span>
                  <span>{money(line.amount)}</span>
                </li>
              ))}
            </ul>
            {invoice.taxRate > 0 && (
              <div className="mt-2 grid gap-1 border-t border-border pt-2 text-sm text-muted-foreground">
                <div className="flex justify-between">
                  <span>Subtotal</span>
                  <span>{money(invoice.subtotal)}</span>
                </div>
                <div className="flex justify-between">
                  <span>Tax ({invoice.taxRate}%)</span>
                  <span>{money(invoice.taxAmount)}</span>
                </div>
              </div>
            )}
            {invoice.notes && <p className="mt-2 text-sm italic text-muted-foreground">{invoice.notes}</p>}
            {invoice.installmentsEnabled && (
              <div className="mt-2">
                <button
                  type="button"
                  aria-expanded={expanded}
                  className="flex items-center gap-1 text-sm font-medium text-primary"
                  onClick={() => props.onToggle(invoice)}
                >
                  {expanded ? <ChevronDownIcon className="size-4" /> : <ChevronRightIcon className="size-4" />} Installments
                </button>
                {expanded &&
                  (plans.loading[invoice.id] ? (
                    <p className="text-sm text-muted-foreground">Loading...</p>
                  ) : !rows || rows.length === 0 ? (
                    <p className="text-sm text-muted-foreground">No installments found.</p>
                  ) : (
                    <ul className="mt-1 grid gap-1">
                      {rows.map((row) => (
                        <li
                          key={row.id}
                          aria-label={`Installment ${row.installmentNumber}`}
                          className="flex flex-wrap items-center gap-2 rounded border border-border px-2 py-1 text-sm"
                        >
                          <span className="font-medium">#{row.installmentNumber}</span>
                          <span>{money(row.amount)}</span>
                          <span className="text-muted-foreground">{shortDate(row.dueDate)}</span>
                          <Badge variant="outline" className={cn(installmentBadge(row.status))}>
                            {row.status}
                          </Badge>
                          <span className="ml-auto flex items-center gap-1">
                            <Button
                              variant="ghost"
                              size="icon"
                              aria-label="Print installment receipt"
                              onClick={() => props.onPrintReceipt(invoice, row)}
                            >
                              <PrinterIcon />
                            </Button>
                            {row.status === 'Pending' && (
                              <Button size="sm" disabled={!!plans.paying[row.id]} onClick={() => props.onPay(invoice, row)}>
                                {plans.paying[row.id] && <Loader2Icon className="animate-spin" />} Mark Paid
                              </Button>
                            )}
                          </span>
                        </li>
                      ))}
                    </ul>
                  ))}
              </div>
            )}
          </article>
        )
      })}
    </InvoicesSheetFrame>
  )
}
