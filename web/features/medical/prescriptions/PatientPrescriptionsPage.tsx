// A patient's prescriptions: a card per prescription with its medications, notes and next visit, and
// its print, edit and delete. The portal of the path decides the requests and where the buttons lead.
import * as React from 'react'
import { useNavigate } from 'react-router'
import { ArrowLeftIcon, PencilIcon, PlusIcon, PrinterIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { PageHeader } from '@ui/page-header'
import { medicalTemplate } from '../medicalApi'
import type { MedicalTemplate } from '../medicalPrints'
import { clinicNameOf, prescriptionPrintOptions, printPrescription } from './printPrescription'
import { medicationDetails, namedMedications, nameQuery, prescriptionsPath, shortDate, type Prescription } from './prescriptionRules'
import { usePrescriptionPage } from './usePrescriptionPage'

type Load = { state: 'loading' } | { state: 'failed' } | { state: 'loaded'; list: Prescription[] }

export default function PatientPrescriptionsPage() {
  const navigate = useNavigate()
  const dispatch = useAppDispatch()
  const settings = useAppSelector(selectBusinessSettings)
  const { portal, patientId, patient, patientName } = usePrescriptionPage()
  const listPath = prescriptionsPath(portal.patientsPath, patientId)

  const [load, setLoad] = React.useState<Load>({ state: 'loading' })
  const [reloads, setReloads] = React.useState(0)
  const [template, setTemplate] = React.useState<MedicalTemplate>({})
  const [removing, setRemoving] = React.useState<Prescription | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)
  const [deleting, setDeleting] = React.useState(false)

  React.useEffect(() => {
    void dispatch(fetchSettings())
    let live = true
    void medicalTemplate().then((t) => live && setTemplate(t))
    return () => {
      live = false
    }
  }, [dispatch])

  React.useEffect(() => {
    let live = true
    setLoad({ state: 'loading' })
    void portal
      .list(patientId)
      .catch(() => ({ ok: false as const, message: '' }))
      .then((r) => {
        if (!live) return
        setLoad(r.ok ? { state: 'loaded', list: r.data ?? [] } : { state: 'failed' })
      })
    return () => {
      live = false
    }
  }, [portal, patientId, reloads])

  const print = (rx: Prescription) =>
    printPrescription(
      {
        diagnosis: rx.diagnosis,
        medications: rx.medications,
        notes: rx.notes,
        prescribedDate: rx.prescribedDate,
        nextVisitDate: rx.nextVisitDate,
        doctorName: rx.doctor?.name,
        doctorSpecialization: rx.doctor?.specialization,
        patientName,
        patientPhone: patient?.phone,
        patientDob: patient?.dateOfBirth,
        patientGender: patient?.gender,
      },
      clinicNameOf(settings),
      prescriptionPrintOptions(template, settings),
    )

  const confirmDelete = async () => {
    if (!removing) return
    setDeleting(true)
    const r = await portal.remove(removing.id).catch(() => ({ ok: false as const, message: '' }))
    setDeleting(false)
    if (!r.ok) {
      toast.error('Failed to delete prescription')
      return
    }
    setRemoveOpen(false)
    toast.success('Prescription deleted')
    setReloads((n) => n + 1)
  }

  const back = (
    <Button variant="ghost" size="sm" className="w-fit" onClick={() => navigate(portal.patientsPath)}>
      <ArrowLeftIcon /> Back to Patients
    </Button>
  )

  return (
    <div className="mx-auto max-w-4xl space-y-6 p-6">
      {back}
      <PageHeader
        title="Prescriptions"
        line={`Patient: ${patientName}`}
        action={
          <Button onClick={() => navigate(`${listPath}/new${nameQuery(patientName)}`)}>
            <PlusIcon /> New Prescription
          </Button>
        }
      />

      {load.state === 'loading' ? (
        <p className="py-12 text-center text-sm text-muted-foreground">Loading...</p>
      ) : load.state === 'failed' ? (
        <div className="rounded-lg border border-border bg-card py-12 text-center">
          <p className="font-medium text-foreground">Failed to load prescriptions</p>
          <Button variant="outline" className="mt-4" onClick={() => navigate(portal.patientsPath)}>
            Back
          </Button>
        </div>
      ) : load.list.length === 0 ? (
        <div className="rounded-lg border border-dashed border-border bg-card py-12 text-center">
          <p className="font-medium text-foreground">No prescriptions yet</p>
          <p className="text-sm text-muted-foreground">Add the first prescription for this patient.</p>
        </div>
      ) : (
        <div className="grid gap-4">
          {load.list.map((rx) => {
            const diagnosis = rx.diagnosis || 'No diagnosis'
            return (
              <article key={rx.id} aria-label={diagnosis} className="rounded-lg border border-border bg-card p-4 shadow-xs">
                <div className="flex flex-wrap items-start justify-between gap-2">
                  <div>
                    <h2 className="font-semibold text-foreground">{diagnosis}</h2>
                    <p className="text-xs text-muted-foreground">
                      {shortDate(rx.prescribedDate)}
                      {rx.doctor?.name ? ` · Dr. ${rx.doctor.name}` : ''}
                    </p>
                  </div>
                  <div className="flex items-center gap-1">
                    <Button variant="outline" size="sm" onClick={() => print(rx)}>
                      <PrinterIcon /> Print
                    </Button>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label="Edit prescription"
                      onClick={() => navigate(`${listPath}/${encodeURIComponent(rx.id)}${nameQuery(patientName)}`)}
                    >
                      <PencilIcon />
                    </Button>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label="Delete prescription"
                      onClick={() => {
                        setRemoving(rx)
                        setRemoveOpen(true)
                      }}
                    >
                      <Trash2Icon className="text-red-600 dark:text-red-400" />
                    </Button>
                  </div>
                </div>
                {namedMedications(rx.medications).length > 0 && (
                  <ul className="mt-3 grid gap-2">
                    {namedMedications(rx.medications).map((m, i) => (
                      <li key={i} className="rounded-md bg-muted/50 px-3 py-2 text-sm">
                        <span className="font-medium text-foreground">{m.name}</span>
                        <span className="text-muted-foreground">{medicationDetails(m)}</span>
                        {m.instructions && <p className="text-xs text-muted-foreground">{m.instructions}</p>}
                      </li>
                    ))}
                  </ul>
                )}
                {rx.notes && <p className="mt-3 whitespace-pre-line text-sm text-muted-foreground">{rx.notes}</p>}
                {rx.nextVisitDate && (
                  <p className="mt-3 text-sm font-medium text-green-700 dark:text-green-400">Next visit: {shortDate(rx.nextVisitDate)}</p>
                )}
              </article>
            )
          })}
        </div>
      )}

      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={() => void confirmDelete()}
        loading={deleting}
        title="Delete Prescription"
        description="Are you sure you want to delete this prescription? This cannot be undone."
      />
    </div>
  )
}
