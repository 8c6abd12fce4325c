// "/admin/project-clients": the business's project clients with their portal access, the invoice summary
// cards, and per client the invoices with their payments, proofs, instalments and printed documents.
import * as React from 'react'
import { MoreHorizontalIcon, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useAuth } from '@core/auth/useAuth'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols } from '@core/currency/currencyRules'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { inputClasses } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import type { InvoiceTemplateConfig } from '@ui/print/invoiceTemplate'
import { formatDocumentAmount } from '@ui/print/money'
import { Skeletons } from '@ui/skeletons'
import { useSingleFlight } from '@ui/use-single-flight'
import { fetchProjects, selectProjects } from '../projectsSlice'
import { ClientDialog, PaymentDialog, PortalDialog } from './ClientDialogs'
import { ClientInvoiceDialog } from './ClientInvoiceDialog'
import { ClientInvoicesSheet } from './ClientInvoicesSheet'
import { printClientInstallmentReceipt, printClientInvoice, type ClientPrintContext } from './clientPrints'
import { invoiceFormOf, invoicePending, numberOf, panelMoney, summaryIn, type InvoiceForm } from './clientRules'
import {
  createClientInvoice,
  createProjectClient,
  deleteClientInvoice,
  deleteProjectClient,
  fetchClientInvoices,
  fetchInvoiceSummary,
  fetchProjectClients,
  payClientInstallment,
  recordClientPayment,
  selectProjectClients,
  selectProjectClientsActionLoading,
  selectProjectClientsLoading,
  updateClientInvoice,
  updateProjectClient,
  type ClientBody,
  type ClientInvoice,
  type InvoiceBody,
  type InvoiceSummary,
  type PortalStatus,
  type ProjectClient,
} from './projectClientsSlice'

async function readData(path: string): Promise<unknown> {
  try {
    const res = await apiFetch(path)
    if (!res.ok) return null
    return ((await res.json()) as { data?: unknown } | null)?.data ?? null
  } catch {
    return null
  }
}

const symbolOf = (code: string) => (Object.prototype.hasOwnProperty.call(currencySymbols, code) ? currencySymbols[code] : `${code} `)

export default function ProjectClientsPage() {
  const dispatch = useAppDispatch()
  const { user } = useAuth()
  const { currency, symbol, rates: loadedRates } = useCurrency()
  const rates: Record<string, number> = loadedRates ?? {}
  const canInvoice = hasPermissionCode(user, 'client_invoice')
  const canProjects = hasPermissionCode(user, 'manage_projects')

  const clients = useAppSelector(selectProjectClients)
  const loading = useAppSelector(selectProjectClientsLoading)
  const busy = useAppSelector(selectProjectClientsActionLoading)
  const projects = useAppSelector(selectProjects)

  const [business, setBusiness] = React.useState({ name: 'Business', taxRate: 0, logoUrl: '' })
  const [template, setTemplate] = React.useState<Partial<InvoiceTemplateConfig> | null>(null)
  const [summary, setSummary] = React.useState<InvoiceSummary | null>(null)
  const [display, setDisplay] = React.useState(currency)
  const [portal, setPortal] = React.useState<Record<string, PortalStatus>>({})

  const [clientDialog, setClientDialog] = React.useState<{ open: boolean; editing: ProjectClient | null }>({ open: false, editing: null })
  const [removing, setRemoving] = React.useState<ProjectClient | null>(null)
  const [granting, setGranting] = React.useState<ProjectClient | null>(null)
  const [revoking, setRevoking] = React.useState<ProjectClient | null>(null)

  const [openClient, setOpenClient] = React.useState<ProjectClient | null>(null)
  const [invoices, setInvoices] = React.useState<ClientInvoice[]>([])
  const [invoicesLoading, setInvoicesLoading] = React.useState(false)
  const [invoiceDialog, setInvoiceDialog] = React.useState<{ open: boolean; editing: ClientInvoice | null; initial: InvoiceForm }>({
    open: false,
    editing: null,
    initial: invoiceFormOf(null, 0),
  })
  const [removingInvoice, setRemovingInvoice] = React.useState<ClientInvoice | null>(null)
  const [deletingInvoice, setDeletingInvoice] = React.useState(false)
  const [paying, setPaying] = React.useState<ClientInvoice | null>(null)
  const [payingRow, setPayingRow] = React.useState<string | null>(null)
  const payment = useSingleFlight()
  const installment = useSingleFlight()
  const confirmation = useSingleFlight()

  React.useEffect(() => setDisplay(currency), [currency])

  const loadSummary = React.useCallback(() => {
    if (!canInvoice) return
    void dispatch(fetchInvoiceSummary()).then((r) => {
      if (fetchInvoiceSummary.fulfilled.match(r)) setSummary(r.payload)
    })
  }, [dispatch, canInvoice])

  React.useEffect(() => {
    let live = true
    void dispatch(fetchProjectClients())
    void readData('/admin/settings').then((data) => {
      const s = (data ?? {}) as { name?: string; taxRate?: unknown; logoUrl?: string }
      if (live) setBusiness({ name: s.name || 'Business', taxRate: numberOf(s.taxRate), logoUrl: s.logoUrl ?? '' })
    })
    void readData('/admin/invoice-template').then((data) => {
      const config = (data as { config?: unknown } | null)?.config
      if (live) setTemplate(config && typeof config === 'object' ? (config as Partial<InvoiceTemplateConfig>) : null)
    })
    loadSummary()
    if (canProjects) void dispatch(fetchProjects())
    return () => {
      live = false
    }
  }, [dispatch, loadSummary, canProjects])

  // Each listed client's portal access; a failed read shows the client without access.
  React.useEffect(() => {
    let live = true
    for (const c of clients) {
      void readData(`/admin/project-clients/${encodeURIComponent(c.id)}/portal-status`).then((data) => {
        if (!live) return
        const status = data as PortalStatus | null
        setPortal((p) => ({ ...p, [c.id]: { hasPortalAccess: !!status?.hasPortalAccess, email: status?.email ?? null } }))
      })
    }
    return () => {
      live = false
    }
  }, [clients])

  const printContext = (): ClientPrintContext => ({ businessName: business.name, logoUrl: business.logoUrl, template, businessSymbol: symbol })

  // ---------------------------------------------------------------------------------------- clients

  const saveClient = async (body: ClientBody): Promise<string | null> => {
    const editing = clientDialog.editing
    const r = editing ? await dispatch(updateProjectClient({ id: editing.id, ...body })) : await dispatch(createProjectClient(body))
    if (r.meta.requestStatus === 'rejected') return (r.payload as string | undefined) ?? 'Failed to save'
    setClientDialog((d) => ({ ...d, open: false }))
    void dispatch(fetchProjectClients())
    return null
  }

  const confirmDelete = async () => {
    if (!removing) return
    const r = await dispatch(deleteProjectClient(removing.id))
    if (deleteProjectClient.rejected.match(r)) {
      toast.error(r.payload ?? 'Failed to delete')
      return
    }
    toast.success('Client deleted')
    setRemoving(null)
    void dispatch(fetchProjectClients())
    loadSummary()
  }

  const grant = async (email: string, password: string) => {
    if (!granting) return false
    try {
      const res = await apiFetch(`/admin/project-clients/${encodeURIComponent(granting.id)}/portal-access`, {
        method: 'POST',
        body: JSON.stringify({ email, password }),
      })
      if (!res.ok) throw new Error(String(res.status))
    } catch {
      toast.error('Failed to grant portal access')
      return false
    }
    toast.success('Portal access granted — welcome email sent')
    setPortal((p) => ({ ...p, [granting.id]: { hasPortalAccess: true, email } }))
    setGranting(null)
    return true
  }

  const revoke = async () => {
    if (!revoking) return
    try {
      const res = await apiFetch(`/admin/project-clients/${encodeURIComponent(revoking.id)}/portal-access`, { method: 'DELETE' })
      if (!res.ok) throw new Error(String(res.status))
    } catch {
      toast.error('Failed to revoke')
      return
    }
    toast.success('Portal access revoked')
    setPortal((p) => ({ ...p, [revoking.id]: { hasPortalAccess: false, email: null } }))
    setRevoking(null)
  }

  // --------------------------------------------------------------------------------------- invoices

  const openInvoices = (client: ProjectClient) => {
    setOpenClient(client)
    setInvoices([])
    setInvoicesLoading(true)
    void dispatch(fetchClientInvoices(client.id)).then((r) => {
      setInvoicesLoading(false)
      if (fetchClientInvoices.fulfilled.match(r)) setInvoices(r.payload)
    })
  }
  const replace = (next: ClientInvoice) => setInvoices((list) => list.map((i) => (i.id === next.id ? next : i)))

  const saveInvoice = async (body: InvoiceBody): Promise<string | null> => {
    if (!openClient) return null
    const editing = invoiceDialog.editing
    if (editing) {
      const r = await dispatch(updateClientInvoice({ clientId: openClient.id, invoiceId: editing.id, body }))
      if (!updateClientInvoice.fulfilled.match(r)) return 'Failed to update invoice.'
      replace(r.payload)
    } else {
      const r = await dispatch(createClientInvoice({ clientId: openClient.id, body }))
      if (!createClientInvoice.fulfilled.match(r)) return 'Failed to create invoice.'
      setInvoices((list) => [r.payload, ...list])
    }
    setInvoiceDialog((d) => ({ ...d, open: false }))
    loadSummary()
    return null
  }

  const confirmDeleteInvoice = async () => {
    if (!openClient || !removingInvoice) return
    setDeletingInvoice(true)
    const r = await dispatch(deleteClientInvoice({ clientId: openClient.id, invoiceId: removingInvoice.id }))
    setDeletingInvoice(false)
    if (!deleteClientInvoice.fulfilled.match(r)) return
    setInvoices((list) => list.filter((i) => i.id !== removingInvoice.id))
    setRemovingInvoice(null)
    loadSummary()
  }

  const record = (amount: number, note: string) => {
    if (!openClient || !paying) return
    const target = paying
    void payment.run(async (keyFor) => {
      const request = { clientId: openClient.id, invoiceId: target.id, amount, note }
      const r = await dispatch(recordClientPayment({ ...request, idempotencyKey: keyFor(JSON.stringify(request)) }))
      if (!recordClientPayment.fulfilled.match(r)) {
        toast.error(r.payload ?? 'Failed to record payment')
        return false
      }
      replace(r.payload)
      toast.success('Payment recorded')
      setPaying(null)
      loadSummary()
      return true
    })
  }

  const confirmPayment = (invoice: ClientInvoice) => {
    if (!openClient) return
    const pending = invoicePending(invoice)
    if (pending <= 0) return
    void confirmation.run(async (keyFor) => {
      const request = { clientId: openClient.id, invoiceId: invoice.id, amount: pending, note: 'Payment proof confirmed' }
      const r = await dispatch(recordClientPayment({ ...request, idempotencyKey: keyFor(JSON.stringify(request)) }))
      if (!recordClientPayment.fulfilled.match(r)) {
        toast.error('Failed to confirm payment')
        return false
      }
      replace(r.payload)
      toast.success('Invoice confirmed as Paid')
      loadSummary()
      return true
    })
  }

  const payRow = (invoice: ClientInvoice, row: { id: string }) => {
    if (!openClient) return
    void installment.run(async (keyFor) => {
      setPayingRow(row.id)
      const request = { clientId: openClient.id, invoiceId: invoice.id, installmentId: row.id }
      const r = await dispatch(payClientInstallment({ ...request, idempotencyKey: keyFor(JSON.stringify(request)) }))
      setPayingRow(null)
      if (!payClientInstallment.fulfilled.match(r)) return false
      replace(r.payload)
      loadSummary()
      return true
    })
  }

  // ---------------------------------------------------------------------------------------- summary

  const cardMoney = (v: number) => formatDocumentAmount(symbolOf(display), v)
  const earning = projects.reduce((sum, p) => sum + numberOf(p.companyEarning), 0) * (typeof rates[display] === 'number' ? rates[display] : 1)
  const cards = summary
    ? [
        ['Total Invoice', cardMoney(summaryIn(summary, 'earning', display, rates))],
        ...(canProjects ? [['Company Earning', cardMoney(earning)]] : []),
        ['Total Invoice Paid', cardMoney(summaryIn(summary, 'paid', display, rates))],
        ['Pending Invoice', cardMoney(summaryIn(summary, 'pending', display, rates))],
      ]
    : []
  const paymentSummary = paying
    ? `Total ${panelMoney(paying.currency, symbol, paying.total)} · Already paid ${panelMoney(paying.currency, symbol, paying.amountPaid)} · Pending ${panelMoney(paying.currency, symbol, invoicePending(paying))}`
    : ''

  return (
    <div className="grid gap-4 p-4 md:p-6">
      <PageHeader
        title="Clients"
        line="Manage your project clients and their portal access"
        action={
          <div className="flex flex-wrap items-center gap-2">
            {canInvoice && (
              <label className="flex items-center gap-2 text-sm">
                Display in
                <select aria-label="Display in" className={inputClasses + ' w-36'} value={display} onChange={(e) => setDisplay(e.target.value)}>
                  {Object.entries(currencySymbols).map(([code, sym]) => (
                    <option key={code} value={code}>
                      {code} — {sym}
                    </option>
                  ))}
                </select>
              </label>
            )}
            <Button onClick={() => setClientDialog({ open: true, editing: null })}>
              <PlusIcon /> Add Client
            </Button>
          </div>
        }
      />

      {canInvoice && summary && (
        <div className={`grid gap-3 sm:grid-cols-2 ${cards.length === 4 ? 'lg:grid-cols-4' : 'lg:grid-cols-3'}`}>
          {cards.map(([label, value]) => (
            <section key={label} aria-label={label} className="rounded-lg border border-border bg-card p-4">
              <p className="text-sm text-muted-foreground">{label}</p>
              <p className="text-xl font-semibold">{value}</p>
            </section>
          ))}
        </div>
      )}

      {loading ? (
        <Skeletons count={4} block="h-16 rounded-lg bg-muted" />
      ) : clients.length === 0 ? (
        <div className="grid justify-items-center gap-3 rounded-lg border border-dashed border-border p-8 text-center">
          <p className="text-muted-foreground">No clients yet. Add your first project client.</p>
          <Button onClick={() => setClientDialog({ open: true, editing: null })}>
            <PlusIcon /> Add Client
          </Button>
        </div>
      ) : (
        <ul className="grid gap-2">
          {clients.map((c) => {
            const access = portal[c.id]?.hasPortalAccess === true
            return (
              <li key={c.id} aria-label={c.name} className="flex items-center gap-3 rounded-lg border border-border bg-card p-3">
                <span className="grid size-10 place-items-center rounded-full bg-primary/10 font-semibold text-primary">
                  {c.name.charAt(0).toUpperCase()}
                </span>
                <div className="grid min-w-0 flex-1 gap-0.5">
                  <div className="flex items-center gap-2">
                    <span className="font-medium">{c.name}</span>
                    {access && <Badge variant="outline">Portal</Badge>}
                  </div>
                  <p className="truncate text-xs text-muted-foreground">
                    {[c.company, c.contactPerson, c.phone, c.email].filter(Boolean).join(' · ')}
                  </p>
                </div>
                <DropdownMenu>
                  <DropdownMenuTrigger asChild>
                    <Button variant="ghost" size="icon" aria-label={`Actions for ${c.name}`}>
                      <MoreHorizontalIcon />
                    </Button>
                  </DropdownMenuTrigger>
                  <DropdownMenuContent align="end">
                    {canInvoice && (
                      <>
                        <DropdownMenuItem onSelect={() => openInvoices(c)}>Invoices</DropdownMenuItem>
                        <DropdownMenuSeparator />
                      </>
                    )}
                    {access ? (
                      <DropdownMenuItem className="text-red-600" onSelect={() => setRevoking(c)}>
                        Revoke Portal
                      </DropdownMenuItem>
                    ) : (
                      <DropdownMenuItem disabled={!c.email} onSelect={() => setGranting(c)}>
                        Portal Access
                      </DropdownMenuItem>
                    )}
                    <DropdownMenuSeparator />
                    <DropdownMenuItem onSelect={() => setClientDialog({ open: true, editing: c })}>Edit</DropdownMenuItem>
                    <DropdownMenuItem className="text-red-600" onSelect={() => setRemoving(c)}>
                      Delete
                    </DropdownMenuItem>
                  </DropdownMenuContent>
                </DropdownMenu>
              </li>
            )
          })}
        </ul>
      )}

      <ClientDialog
        open={clientDialog.open}
        editing={clientDialog.editing}
        busy={busy}
        onOpenChange={(open) => setClientDialog((d) => ({ ...d, open }))}
        onSave={saveClient}
      />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        title="Delete Client"
        description={`Delete "${removing?.name ?? ''}"? Their linked projects will remain but will show no client.`}
        loading={busy}
        onConfirm={() => void confirmDelete()}
      />
      <PortalDialog
        client={granting}
        email={granting ? (portal[granting.id]?.email ?? granting.email ?? '') : ''}
        onOpenChange={(open) => !open && setGranting(null)}
        onGrant={grant}
      />
      <DeleteDialog
        open={revoking !== null}
        onOpenChange={(open) => !open && setRevoking(null)}
        title="Revoke Portal Access"
        description={`Remove portal access for ${revoking?.name ?? ''}? They will no longer be able to log in.`}
        confirmLabel="Revoke"
        onConfirm={() => void revoke()}
      />

      <ClientInvoicesSheet
        client={openClient}
        invoices={invoices}
        loading={invoicesLoading}
        businessSymbol={symbol}
        paying={payingRow}
        confirming={confirmation.busy}
        onClose={() => setOpenClient(null)}
        onNew={() => setInvoiceDialog({ open: true, editing: null, initial: invoiceFormOf(null, business.taxRate) })}
        onEdit={(invoice) => setInvoiceDialog({ open: true, editing: invoice, initial: invoiceFormOf(invoice, business.taxRate) })}
        onDelete={setRemovingInvoice}
        onRecord={setPaying}
        onPrint={(invoice) => openClient && printClientInvoice(invoice, openClient, printContext())}
        onConfirm={confirmPayment}
        onPay={payRow}
        onPrintReceipt={(invoice, row) => openClient && printClientInstallmentReceipt(invoice, row, openClient, printContext())}
      />
      <ClientInvoiceDialog
        open={invoiceDialog.open}
        client={openClient}
        editing={invoiceDialog.editing}
        initial={invoiceDialog.initial}
        businessCurrency={currency}
        businessSymbol={symbol}
        onOpenChange={(open) => setInvoiceDialog((d) => ({ ...d, open }))}
        onSave={saveInvoice}
      />
      <DeleteDialog
        open={removingInvoice !== null}
        onOpenChange={(open) => !open && setRemovingInvoice(null)}
        title="Delete Invoice"
        description="Delete this invoice? This cannot be undone."
        loading={deletingInvoice}
        onConfirm={() => void confirmDeleteInvoice()}
      />
      <PaymentDialog
        open={paying !== null}
        summary={paymentSummary}
        pending={paying ? invoicePending(paying) : 0}
        busy={payment.busy}
        onOpenChange={(open) => !open && setPaying(null)}
        onRecord={record}
      />
    </div>
  )
}
