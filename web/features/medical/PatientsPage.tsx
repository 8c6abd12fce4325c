// "/admin/medical/patients" and "/staff/medical/patients": the clinic's patients with their files, and
// per patient the medical invoices, their instalment plans, payments and the two printed documents.
// Everything lives in page state; the requests are in medicalApi.ts.
import * as React from 'react'
import { useNavigate } from 'react-router'
import { MoreHorizontalIcon, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { isBuiltPath } from '@core/routing/builtRoutes'
import { Button } from '@ui/button'
import { pageSizeOptions } from '@ui/constants'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { SearchInput } from '@ui/search-input'
import { TablePagination } from '@ui/table-pagination'
import { InvoiceDialog } from './InvoiceDialog'
import { InvoicesSheet, type InstallmentState } from './InvoicesSheet'
import { MedicalFileViewer, type ViewerFile } from './MedicalFileViewer'
import { PatientDialog } from './PatientDialog'
import * as api from './medicalApi'
import { printMedicalInstallmentReceipt, printMedicalInvoice, type ClinicPrintContext, type MedicalTemplate } from './medicalPrints'
import {
  ageText,
  fileLink,
  invoiceBody,
  invoiceFormOf,
  planBody,
  planChanged,
  type Installment,
  type InvoiceForm,
  type MedicalInvoice,
  type Patient,
} from './medicalRules'

const RELOAD_DELAY_MS = 300
const noPlans: InstallmentState = { expanded: {}, loading: {}, loaded: {}, paying: {} }

export default function PatientsPage() {
  const navigate = useNavigate()
  const { symbol, invoiceTerms } = useCurrency()

  const [patients, setPatients] = React.useState<Patient[]>([])
  const [total, setTotal] = React.useState(0)
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(20)
  const [search, setSearch] = React.useState('')
  // Loading from the start: the first request waits for the search delay, and the list is not empty yet.
  const [loading, setLoading] = React.useState(true)
  const [reloads, setReloads] = React.useState(0)

  const [clinic, setClinic] = React.useState({ name: 'Medical Clinic', taxRate: 0, logoUrl: '', address: '' })
  const [template, setTemplate] = React.useState<MedicalTemplate>({})

  const [patientDialog, setPatientDialog] = React.useState<{ open: boolean; editing: Patient | null }>({ open: false, editing: null })
  const [removingPatient, setRemovingPatient] = React.useState<Patient | null>(null)
  const [removePatientOpen, setRemovePatientOpen] = React.useState(false)
  const [viewer, setViewer] = React.useState<{ files: ViewerFile[]; start: number } | null>(null)

  const [openPatient, setOpenPatient] = React.useState<Patient | null>(null)
  const [invoices, setInvoices] = React.useState<MedicalInvoice[]>([])
  const [invoicesLoading, setInvoicesLoading] = React.useState(false)
  const [plans, setPlans] = React.useState<InstallmentState>(noPlans)
  const [invoiceDialog, setInvoiceDialog] = React.useState<{ open: boolean; editing: MedicalInvoice | null; initial: InvoiceForm }>({
    open: false,
    editing: null,
    initial: invoiceFormOf(null, 0, undefined),
  })
  const [removingInvoice, setRemovingInvoice] = React.useState<MedicalInvoice | null>(null)
  const [removeInvoiceOpen, setRemoveInvoiceOpen] = React.useState(false)
  const [deleting, setDeleting] = React.useState(false)

  React.useEffect(() => {
    let live = true
    void api.clinicSettings().then((s) => {
      if (live) {
        setClinic((c) => ({ name: s.name ?? c.name, taxRate: s.taxRate ?? c.taxRate, logoUrl: s.logoUrl ?? c.logoUrl, address: s.address ?? c.address }))
      }
    })
    void api.medicalTemplate().then((t) => live && setTemplate(t))
    return () => {
      live = false
    }
  }, [])

  React.useEffect(() => {
    let live = true
    const timer = setTimeout(() => {
      setLoading(true)
      void api.listPatients({ search, page, limit }).then((r) => {
        if (!live) return
        setLoading(false)
        if (r.ok) {
          setPatients(r.data ?? [])
          setTotal(r.total ?? 0)
        }
      })
    }, RELOAD_DELAY_MS)
    return () => {
      live = false
      clearTimeout(timer)
    }
  }, [search, page, limit, reloads])
  const reload = () => setReloads((n) => n + 1)

  const printContext = (): ClinicPrintContext => ({
    clinicName: clinic.name,
    logoUrl: clinic.logoUrl,
    address: clinic.address,
    template,
    businessSymbol: symbol,
    invoiceTerms,
    openPatientName: openPatient?.name,
  })

  // ------------------------------------------------------------------------------------- patients

  const savePatient = async (body: Record<string, unknown>) => {
    const r = await api.savePatient(patientDialog.editing?.id ?? null, body)
    if (!r.ok) return r.message
    setPatientDialog((d) => ({ ...d, open: false }))
    reload()
    return null
  }

  const confirmDeletePatient = async () => {
    if (!removingPatient) return
    setDeleting(true)
    const r = await api.deletePatient(removingPatient.id)
    setDeleting(false)
    if (!r.ok) return
    setRemovePatientOpen(false)
    setPatients((list) => list.filter((p) => p.id !== removingPatient.id))
    setTotal((t) => Math.max(0, t - 1))
  }

  // ------------------------------------------------------------------------------------- invoices

  const openInvoices = (patient: Patient) => {
    setOpenPatient(patient)
    setPlans(noPlans)
    setInvoices([])
    setInvoicesLoading(true)
    void api.listInvoices(patient.id).then((r) => {
      setInvoicesLoading(false)
      if (r.ok) setInvoices(r.data ?? [])
    })
  }

  const closeInvoices = () => {
    setOpenPatient(null)
    setInvoices([])
    setPlans(noPlans)
  }

  const toggleInstallments = (invoice: MedicalInvoice) => {
    const expanded = !plans.expanded[invoice.id]
    setPlans((p) => ({ ...p, expanded: { ...p.expanded, [invoice.id]: expanded } }))
    if (!expanded || plans.loaded[invoice.id] || plans.loading[invoice.id]) return
    setPlans((p) => ({ ...p, loading: { ...p.loading, [invoice.id]: true } }))
    void api.listInstallments(invoice.id).then((r) => {
      setPlans((p) => ({
        ...p,
        loading: { ...p.loading, [invoice.id]: false },
        loaded: r.ok ? { ...p.loaded, [invoice.id]: r.data ?? [] } : p.loaded,
      }))
    })
  }

  const pay = async (invoice: MedicalInvoice, installment: Installment) => {
    setPlans((p) => ({ ...p, paying: { ...p.paying, [installment.id]: true } }))
    const r = await api.payInstallment(invoice.id, installment.id)
    setPlans((p) => {
      const paying = { ...p.paying, [installment.id]: false }
      if (!r.ok) return { ...p, paying }
      const rows = (p.loaded[invoice.id] ?? []).map((row) =>
        row.id === installment.id ? { ...row, status: 'Paid', paidAt: new Date().toISOString() } : row,
      )
      return { ...p, paying, loaded: { ...p.loaded, [invoice.id]: rows } }
    })
    if (!r.ok) {
      toast.error(r.message || 'Failed to record the payment')
      return
    }
    if (r.data?.allPaid) setInvoices((list) => list.map((i) => (i.id === invoice.id ? { ...i, status: 'Paid' } : i)))
  }

  const openInvoiceForm = (invoice: MedicalInvoice | null) =>
    setInvoiceDialog({ open: true, editing: invoice, initial: invoiceFormOf(invoice, clinic.taxRate, invoice ? plans.loaded[invoice.id] : undefined) })

  const saveInvoice = async (form: InvoiceForm): Promise<string | null> => {
    if (!openPatient) return null
    const check = invoiceBody(form, openPatient.id)
    if (!check.ok) return check.error
    const editing = invoiceDialog.editing
    const r = await api.saveInvoice(editing?.id ?? null, check.body)
    if (!r.ok || !r.data) return (r.ok ? '' : r.message) || 'Failed to save invoice.'
    let saved = r.data
    let planError = ''
    if (form.installmentsEnabled && planChanged(form.installmentRows, plans.loaded[saved.id])) {
      const plan = await api.savePlan(saved.id, planBody(form.installmentRows))
      if (plan.ok) {
        const rows = plan.data ?? []
        setPlans((p) => ({ ...p, loaded: { ...p.loaded, [saved.id]: rows } }))
        saved = { ...saved, installmentsEnabled: true, status: rows.length > 0 && rows.every((i) => i.status === 'Paid') ? 'Paid' : 'Partially Paid' }
      } else {
        planError = plan.message || 'Failed to save the installments.'
      }
    }
    setInvoices((list) => (editing ? list.map((i) => (i.id === saved.id ? saved : i)) : [saved, ...list]))
    setInvoiceDialog((d) => ({ ...d, open: false }))
    if (planError) toast.error(planError)
    return null
  }

  const confirmDeleteInvoice = async () => {
    if (!removingInvoice) return
    setDeleting(true)
    const r = await api.deleteInvoice(removingInvoice.id)
    setDeleting(false)
    if (!r.ok) return
    setRemoveInvoiceOpen(false)
    setInvoices((list) => list.filter((i) => i.id !== removingInvoice.id))
  }

  const printInvoice = (invoice: MedicalInvoice) =>
    void printMedicalInvoice(invoice, printContext(), {
      installments: async (id) => {
        const r = await api.listInstallments(id)
        return r.ok ? (r.data ?? []) : null
      },
      prescriptions: async (id) => {
        const r = await api.listPrescriptions(id)
        return r.ok ? (r.data ?? []) : null
      },
    })

  // ---------------------------------------------------------------------------------------- table

  const filesOf = (p: Patient, kind: 'documents' | 'images'): ViewerFile[] =>
    (p[kind] ?? []).map((f) => ({ url: fileLink(f), name: f.name, pdf: kind === 'documents' })).filter((f) => f.url)

  const columns: DataTableColumn<Patient>[] = [
    {
      header: 'Patient Name',
      render: (p) => (
        <button type="button" className="font-medium text-foreground hover:underline" onClick={() => setPatientDialog({ open: true, editing: p })}>
          {p.name}
        </button>
      ),
    },
    { header: 'ID', render: (p) => <span className="font-mono text-xs">{p.id.slice(0, 8)}</span> },
    { header: 'Age/Gender', render: (p) => `${ageText(p.dateOfBirth)} / ${p.gender || '—'}` },
    {
      header: 'Contact',
      render: (p) => (
        <div className="text-xs">
          <div>{p.phone || '—'}</div>
          <div className="text-muted-foreground">{p.email || '—'}</div>
        </div>
      ),
    },
    { header: 'Conditions', render: (p) => <span className="text-sm">{p.medicalHistory || 'None'}</span> },
    {
      header: 'Records',
      render: (p) => (
        <div className="flex flex-wrap gap-1">
          {(p.documents?.length ?? 0) > 0 && (
            <Button variant="outline" size="sm" onClick={() => setViewer({ files: filesOf(p, 'documents'), start: 0 })}>
              {p.documents!.length} Docs
            </Button>
          )}
          {(p.images?.length ?? 0) > 0 && (
            <Button variant="outline" size="sm" onClick={() => setViewer({ files: filesOf(p, 'images'), start: 0 })}>
              {p.images!.length} Images
            </Button>
          )}
        </div>
      ),
    },
    {
      header: 'Actions',
      className: 'text-right',
      render: (p) => {
        const prescriptions = `/admin/medical/patients/${p.id}/prescriptions?name=${encodeURIComponent(p.name)}`
        return (
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="icon" aria-label={`Actions for ${p.name}`}>
                <MoreHorizontalIcon />
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent align="end">
              <DropdownMenuItem onSelect={() => openInvoices(p)}>Invoices</DropdownMenuItem>
              {isBuiltPath(prescriptions) && <DropdownMenuItem onSelect={() => navigate(prescriptions)}>Prescriptions</DropdownMenuItem>}
              <DropdownMenuItem onSelect={() => setPatientDialog({ open: true, editing: p })}>Edit</DropdownMenuItem>
              <DropdownMenuSeparator />
              <DropdownMenuItem
                variant="destructive"
                onSelect={() => {
                  setRemovingPatient(p)
                  setRemovePatientOpen(true)
                }}
              >
                Delete
              </DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
        )
      },
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Patients</h1>
          <p className="text-sm text-muted-foreground">Manage patient records</p>
        </div>
        <Button onClick={() => setPatientDialog({ open: true, editing: null })}>
          <PlusIcon /> Add Patient
        </Button>
      </div>

      <SearchInput
        className="max-w-md"
        placeholder="Search by name, phone, or email..."
        delay={0}
        onSearch={(text) => {
          if (text === search) return
          setSearch(text)
          setPage(1)
        }}
      />

      <div className="rounded-lg border border-border bg-card">
        {loading && patients.length === 0 ? (
          <p className="py-12 text-center text-sm text-muted-foreground">Loading patients...</p>
        ) : (
          <DataTable columns={columns} data={patients} emptyMessage="No patients found" keyExtractor={(p) => p.id} />
        )}
      </div>
      <TablePagination
        page={page}
        totalPages={Math.ceil(total / limit)}
        onPageChange={setPage}
        limit={limit}
        onLimitChange={(v) => {
          setLimit(Number(v))
          setPage(1)
        }}
        pageSizeOptions={pageSizeOptions}
      />

      <PatientDialog
        open={patientDialog.open}
        editing={patientDialog.editing}
        onOpenChange={(open) => setPatientDialog((d) => ({ ...d, open }))}
        onSave={savePatient}
      />
      <MedicalFileViewer files={viewer?.files ?? []} start={viewer ? viewer.start : null} onClose={() => setViewer(null)} />
      <DeleteDialog
        open={removePatientOpen}
        onOpenChange={setRemovePatientOpen}
        onConfirm={() => void confirmDeletePatient()}
        loading={deleting}
        title="Delete Patient"
        description={`Are you sure you want to delete ${removingPatient?.name ?? ''}? This action cannot be undone.`}
      />

      <InvoicesSheet
        patient={openPatient}
        invoices={invoices}
        loading={invoicesLoading}
        businessSymbol={symbol}
        plans={plans}
        onClose={closeInvoices}
        onNew={() => openInvoiceForm(null)}
        onEdit={openInvoiceForm}
        onDelete={(invoice) => {
          setRemovingInvoice(invoice)
          setRemoveInvoiceOpen(true)
        }}
        onPrint={printInvoice}
        onToggle={toggleInstallments}
        onPay={(invoice, row) => void pay(invoice, row)}
        onPrintReceipt={(invoice, row) => void printMedicalInstallmentReceipt(invoice, row, printContext())}
      />
      <InvoiceDialog
        open={invoiceDialog.open}
        editing={invoiceDialog.editing}
        initial={invoiceDialog.initial}
        onOpenChange={(open) => setInvoiceDialog((d) => ({ ...d, open }))}
        onSave={saveInvoice}
        onPrint={printInvoice}
      />
      <DeleteDialog
        open={removeInvoiceOpen}
        onOpenChange={setRemoveInvoiceOpen}
        onConfirm={() => void confirmDeleteInvoice()}
        loading={deleting}
        title="Delete Invoice"
        description="Are you sure you want to delete this invoice? This action cannot be undone."
      />
    </div>
  )
}
