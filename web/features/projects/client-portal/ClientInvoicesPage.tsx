// "/client/invoices": the client's invoices in their own currencies, their payment proofs, and the
// proof dialog.
import * as React from 'react'
import { CheckIcon, EyeIcon, XIcon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { cn } from '@ui/utils'
import { isUploadLink, numberOf, statusChip } from '../clients/clientRules'
import { fetchInvoices, selectClient } from './clientSlice'
import { invoiceMoney, longDate } from './portalRules'
import { ProofDialog } from './ProofDialog'

function Lightbox({ url, onClose }: { url: string; onClose: () => void }) {
  return (
    <div role="dialog" aria-label="Payment proof" className="fixed inset-0 z-50 flex items-center justify-center bg-black/80 p-6" onClick={onClose}>
      <button type="button" aria-label="Close" className="absolute right-4 top-4 text-white" onClick={onClose}>
        <XIcon className="size-6" />
      </button>
      <img src={url} alt="Payment proof" className="max-h-full max-w-full rounded-lg" onClick={(e) => e.stopPropagation()} />
    </div>
  )
}

export default function ClientInvoicesPage() {
  const dispatch = useAppDispatch()
  const { invoices, invoicesLoading } = useAppSelector(selectClient)
  const [proofFor, setProofFor] = React.useState<string | null>(null)
  const [viewing, setViewing] = React.useState<string | null>(null)
  React.useEffect(() => {
    void dispatch(fetchInvoices())
  }, [dispatch])

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Invoices" line="View your invoices and submit payment proof" />
      {invoicesLoading && invoices.length === 0 ? (
        <Skeletons count={3} block="h-32 rounded-xl" />
      ) : invoices.length === 0 ? (
        <p className="rounded-xl border p-8 text-center text-muted-foreground">No invoices yet</p>
      ) : (
        <ul className="space-y-4">
          {invoices.map((inv) => {
            const money = (v: unknown) => invoiceMoney(v, inv.currency)
            const proof = isUploadLink(inv.paymentProofUrl) ? inv.paymentProofUrl! : null
            return (
              <li key={inv.id} aria-label={`Invoice ${inv.id}`} className="rounded-xl border bg-card p-4">
                <div className="flex flex-wrap items-start justify-between gap-2">
                  <div>
                    <h2 className="font-semibold">
                      {inv.invoiceNumber ? `Invoice ${inv.invoiceNumber}` : 'Invoice'} — {money(inv.total)}
                    </h2>
                    <p className="text-xs text-muted-foreground">
                      {longDate(inv.createdAt)} · {inv.currency || 'USD'}
                      {inv.dueDate ? ` · Due ${longDate(inv.dueDate)}` : ''}
                    </p>
                  </div>
                  <span className={cn('inline-flex items-center gap-1 rounded-full border px-2 py-0.5 text-xs font-medium', statusChip(inv.status))}>
                    {inv.status === 'Paid' && <CheckIcon className="size-3" />}
                    {inv.status === 'Payment Submitted' && <EyeIcon className="size-3" />}
                    {inv.status}
                  </span>
                </div>
                <ul className="mt-3 space-y-1 text-sm">
                  {inv.lineItems.map((l, i) => (
                    <li key={i} className="flex justify-between gap-4">
                      <span>{l.description}</span>
                      <span className="tabular-nums">{money(l.amount)}</span>
                    </li>
                  ))}
                  {numberOf(inv.taxAmount) > 0 && (
                    <li className="flex justify-between gap-4 text-muted-foreground">
                      <span>Tax ({numberOf(inv.taxRate).toFixed(1)}%)</span>
                      <span className="tabular-nums">{money(inv.taxAmount)}</span>
                    </li>
                  )}
                  <li className="flex justify-between gap-4 border-t pt-1 font-semibold">
                    <span>Total</span>
                    <span className="tabular-nums">{money(inv.total)}</span>
                  </li>
                </ul>
                {inv.notes && <p className="mt-2 text-sm italic text-muted-foreground">{inv.notes}</p>}
                <div className="mt-3 flex flex-wrap items-center gap-3">
                  {proof && (
                    <Button variant="outline" size="sm" onClick={() => setViewing(proof)}>
                      View Payment Proof
                    </Button>
                  )}
                  {inv.paymentSubmittedAt && (
                    <span className="text-xs text-muted-foreground">Submitted {longDate(inv.paymentSubmittedAt)}</span>
                  )}
                  {/* A draft was not sent yet: nothing is due on it. */}
                  {inv.status !== 'Paid' && inv.status !== 'Payment Submitted' && inv.status !== 'Draft' && (
                    <Button size="sm" onClick={() => setProofFor(inv.id)}>
                      Submit Payment Proof
                    </Button>
                  )}
                </div>
              </li>
            )
          })}
        </ul>
      )}
      <ProofDialog invoiceId={proofFor} onClose={() => setProofFor(null)} />
      {viewing && <Lightbox url={viewing} onClose={() => setViewing(null)} />}
    </div>
  )
}
