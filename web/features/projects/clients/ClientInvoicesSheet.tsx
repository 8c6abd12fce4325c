// The invoices of one client, in a sheet from the right: a card per invoice with its figures, the
// third party's cut, a waiting payment proof, and its instalments with their receipts and payment.
import * as React from 'react'
import { Loader2Icon, PencilIcon, PrinterIcon, Trash2Icon } from 'lucide-react'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { InvoicesSheetFrame, shortDate } from '@ui/invoice-editor'
import { cn } from '@ui/utils'
import { invoicePending, isUploadLink, numberOf, panelMoney, statusChip } from './clientRules'
import type { ClientInvoice, InvoiceInstallment, ProjectClient } from './projectClientsSlice'

const usDate = (v: string | null | undefined) => {
  const d = v ? new Date(v) : null
  return d && !Number.isNaN(d.getTime()) ? d.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' }) : '—'
}

export interface ClientInvoicesSheetProps {
  client: ProjectClient | null
  invoices: ClientInvoice[]
  loading: boolean
  businessSymbol: string
  /** the instalment being paid, by id */
  paying: string | null
  confirming: boolean
  onClose: () => void
  onNew: () => void
  onEdit: (invoice: ClientInvoice) => void
  onDelete: (invoice: ClientInvoice) => void
  onRecord: (invoice: ClientInvoice) => void
  onPrint: (invoice: ClientInvoice) => void
  onConfirm: (invoice: ClientInvoice) => void
  onPay: (invoice: ClientInvoice, installment: InvoiceInstallment) => void
  onPrintReceipt: (invoice: ClientInvoice, installment: InvoiceInstallment) => void
}

export function ClientInvoicesSheet(props: ClientInvoicesSheetProps) {
  const { client, invoices, loading, businessSymbol } = props
  const [shown, setShown] = React.useState<Record<string, boolean>>({})
  return (
    <InvoicesSheetFrame
      open={client !== null}
      onClose={props.onClose}
      title={<>{client?.name} — Invoices</>}
      description="The client's invoices"
      onNew={props.onNew}
      loading={loading}
      loadingText="Loading…"
      empty={invoices.length === 0}
    >
      {invoices.map((invoice) => {
        const money = (v: unknown) => panelMoney(invoice.currency, businessSymbol, v as never)
        const rate = numberOf(invoice.taxRate)
        const paid = numberOf(invoice.amountPaid)
        const installments = invoice.installments ?? []
        const open = !!shown[invoice.id]
        const share = numberOf(invoice.thirdPartyAmount)
        const proof = isUploadLink(invoice.paymentProofUrl) ? invoice.paymentProofUrl : null
        return (
          <article key={invoice.id} aria-label={`Invoice ${money(invoice.total)}`} className="grid gap-2 rounded-lg border border-border bg-card p-3">
            <div className="flex flex-wrap items-center gap-2">
              {invoice.invoiceNumber && <span className="font-mono text-sm font-semibold">{invoice.invoiceNumber}</span>}
              <Badge variant="outline" className={cn(statusChip(invoice.status))}>
                {invoice.status}
              </Badge>
              {installments.length > 0 && <span className="text-xs text-muted-foreground">{installments.length} installments</span>}
            </div>
            <p className="text-lg font-semibold">{money(invoice.total)}</p>
            {rate > 0 && (
              <p className="text-xs text-muted-foreground">
                Subtotal {money(invoice.subtotal)} + Tax {rate}%
              </p>
            )}
            {invoice.thirdPartyEnabled && (
              <p className="text-xs text-amber-700 dark:text-amber-300">
                3rd party {numberOf(invoice.thirdPartyPercentage)}%: -{money(share)} · You net {money(numberOf(invoice.total) - share)}
                {invoice.showThirdPartyToClient ? ' · visible to client' : ''}
              </p>
            )}
            {paid > 0 && invoice.status !== 'Paid' && (
              <p className="text-xs">
                Paid {money(paid)} · Pending {money(invoicePending(invoice))}
              </p>
            )}
            {invoice.sentToClientAt && <p className="text-xs text-muted-foreground">Sent to client {shortDate(invoice.sentToClientAt)}</p>}
            <p className="text-sm">{invoice.lineItems.map((l) => l.description).join(' · ')}</p>
            <p className="text-xs text-muted-foreground">
              {shortDate(invoice.createdAt)}
              {invoice.dueDate ? ` · Due ${shortDate(invoice.dueDate)}` : ''}
            </p>
            <div className="flex flex-wrap gap-2">
              {invoice.status !== 'Paid' && (
                <Button size="sm" variant="outline" onClick={() => props.onRecord(invoice)}>
                  Record payment
                </Button>
              )}
              <Button size="sm" variant="outline" onClick={() => props.onPrint(invoice)}>
                <PrinterIcon /> Print invoice
              </Button>
              <Button size="sm" variant="outline" onClick={() => props.onEdit(invoice)}>
                <PencilIcon /> Edit
              </Button>
              <Button size="sm" variant="outline" className="text-red-600" onClick={() => props.onDelete(invoice)}>
                <Trash2Icon /> Delete
              </Button>
            </div>
            {invoice.status === 'Payment Submitted' && proof && (
              <div className="grid gap-1 rounded-md border border-blue-200 bg-blue-50 p-2 text-sm dark:border-blue-900 dark:bg-blue-950/30">
                <strong>Payment Proof Submitted</strong>
                <span className="text-xs">{usDate(invoice.paymentSubmittedAt)}</span>
                <div className="flex gap-2">
                  <a className="text-blue-700 underline" href={proof} target="_blank" rel="noopener noreferrer">
                    View Proof
                  </a>
                  <Button size="sm" disabled={props.confirming} onClick={() => props.onConfirm(invoice)}>
                    Confirm Payment
                  </Button>
                </div>
              </div>
            )}
            {installments.length > 0 && (
              <div className="grid gap-1">
                <Button size="sm" variant="ghost" className="w-fit" onClick={() => setShown((s) => ({ ...s, [invoice.id]: !open }))}>
                  {open ? 'Hide' : 'Show'} installments
                </Button>
                {open &&
                  installments.map((row) => (
                    <div key={row.id} className="flex flex-wrap items-center gap-2 text-sm">
                      <span className="w-8">#{row.installmentNumber}</span>
                      <span>{money(row.amount)}</span>
                      <span className="text-muted-foreground">{shortDate(row.dueDate)}</span>
                      {row.paidAt && <span className="text-xs text-green-700">Paid {shortDate(row.paidAt)}</span>}
                      {row.status === 'Paid' ? (
                        <Badge variant="outline" className={cn(statusChip('Paid'))}>
                          Paid
                        </Badge>
                      ) : (
                        <Button size="sm" variant="outline" disabled={props.paying !== null} onClick={() => props.onPay(invoice, row)}>
                          {props.paying === row.id && <Loader2Icon className="animate-spin" />} Mark Paid
                        </Button>
                      )}
                      <Button size="icon" variant="ghost" aria-label={`Print installment ${row.installmentNumber}`} onClick={() => props.onPrintReceipt(invoice, row)}>
                        <PrinterIcon />
                      </Button>
                    </div>
                  ))}
              </div>
            )}
          </article>
        )
      })}
    </InvoicesSheetFrame>
  )
}
