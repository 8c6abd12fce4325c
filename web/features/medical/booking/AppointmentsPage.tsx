// "/admin/medical/appointments" and "/staff/medical/appointments": the clinic's appointments, paged by the
// server and searched by patient or doctor name, with booking, editing and "Complete".
import * as React from 'react'
import { CheckIcon, EyeIcon, PencilIcon, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { pageSizeOptions } from '@ui/constants'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { PageHeader } from '@ui/page-header'
import { SearchInput } from '@ui/search-input'
import { TablePagination } from '@ui/table-pagination'
import { cn } from '@ui/utils'
import { AppointmentDialog } from './AppointmentDialog'
import * as api from './bookingApi'
import { statusClasses, type Appointment } from './bookingRules'

const SEARCH_DELAY_MS = 300
const FIRST_PAGE_SIZE = 15
// The shared choices, with the first page's size among them so that the picker shows it.
const sizeChoices = [...new Set([FIRST_PAGE_SIZE, ...pageSizeOptions])].sort((a, b) => a - b)

export default function AppointmentsPage() {
  const [appointments, setAppointments] = React.useState<Appointment[]>([])
  const [total, setTotal] = React.useState(0)
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(FIRST_PAGE_SIZE)
  const [search, setSearch] = React.useState('')
  const [loading, setLoading] = React.useState(true)
  const [reloads, setReloads] = React.useState(0)
  const [dialog, setDialog] = React.useState<{ open: boolean; editing: Appointment | null }>({ open: false, editing: null })
  const [completing, setCompleting] = React.useState('')

  React.useEffect(() => {
    let live = true
    setLoading(true)
    void api.listAppointments({ page, limit, search }).then((r) => {
      if (!live) return
      setLoading(false)
      if (r.ok) {
        setAppointments(r.data ?? [])
        setTotal(r.total ?? 0)
      }
    })
    return () => {
      live = false
    }
  }, [page, limit, search, reloads])
  const reload = () => setReloads((n) => n + 1)

  const save = async (body: Record<string, unknown>) => {
    const r = await api.saveAppointment(dialog.editing?.id ?? null, body)
    if (!r.ok) return r.message
    setDialog((d) => ({ ...d, open: false }))
    reload()
    return null
  }

  const complete = async (a: Appointment) => {
    setCompleting(a.id)
    const r = await api.saveAppointment(a.id, { status: 'Completed' })
    setCompleting('')
    if (!r.ok) {
      toast.error(r.message || 'The appointment could not be completed')
      return
    }
    reload()
  }

  const label = (a: Appointment) => a.patient?.name ?? a.id.slice(0, 8)
  const columns: DataTableColumn<Appointment>[] = [
    { header: 'ID', render: (a) => <span className="font-mono text-xs">{a.id.slice(0, 8)}</span> },
    { header: 'Patient', render: (a) => <span className="font-medium">{a.patient?.name ?? '—'}</span> },
    { header: 'Doctor', render: (a) => a.doctor?.name || '—' },
    {
      header: 'Date & Time',
      render: (a) => (
        <div className="text-sm">
          <div>{(a.appointmentDate ?? '').slice(0, 10)}</div>
          <div className="text-muted-foreground">{a.appointmentTime || '—'}</div>
        </div>
      ),
    },
    { header: 'Type', render: (a) => a.reason || '—' },
    {
      header: 'Status',
      render: (a) => <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusClasses(a.status))}>{a.status}</span>,
    },
    {
      header: 'Actions',
      className: 'text-right',
      render: (a) => (
        <div className="flex justify-end gap-1">
          <Button variant="ghost" size="icon" aria-label={`View ${label(a)}`} onClick={() => setDialog({ open: true, editing: a })}>
            <EyeIcon />
          </Button>
          <Button variant="ghost" size="icon" aria-label={`Edit ${label(a)}`} onClick={() => setDialog({ open: true, editing: a })}>
            <PencilIcon />
          </Button>
          {a.status === 'Scheduled' && (
            <Button variant="outline" size="sm" disabled={completing === a.id} onClick={() => void complete(a)}>
              <CheckIcon /> Complete
            </Button>
          )}
        </div>
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Appointments"
        line="Manage patient appointments"
        action={
          <Button onClick={() => setDialog({ open: true, editing: null })}>
            <PlusIcon /> Book Appointment
          </Button>
        }
      />
      <SearchInput
        className="max-w-md"
        placeholder="Search by patient or doctor name..."
        delay={SEARCH_DELAY_MS}
        onSearch={(text) => {
          const next = text.trim()
          if (next === search) return
          setSearch(next)
          setPage(1)
        }}
      />
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={appointments}
          loading={loading && appointments.length === 0}
          emptyMessage="No appointments found."
          keyExtractor={(a) => a.id}
        />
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
        pageSizeOptions={sizeChoices}
      />
      <AppointmentDialog
        open={dialog.open}
        editing={dialog.editing}
        onOpenChange={(open) => setDialog((d) => ({ ...d, open }))}
        onSave={save}
      />
    </div>
  )
}
