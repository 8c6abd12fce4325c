// "/admin/medical/doctors" and "/staff/medical/doctors": the clinic's doctors as cards with their hours,
// and each doctor's sign-in to the doctor portal. Everything lives in page state.
import * as React from 'react'
import { CalendarDaysIcon, KeyRoundIcon, PencilIcon, PlusIcon, ShieldOffIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { PasswordInput } from '@ui/password-input'
import { DoctorDialog } from './DoctorDialog'
import * as api from './bookingApi'
import { availabilityText, type Doctor, type PortalStatus } from './bookingRules'

export default function DoctorsPage() {
  const [doctors, setDoctors] = React.useState<Doctor[]>([])
  const [loading, setLoading] = React.useState(true)
  const [reloads, setReloads] = React.useState(0)
  const [portal, setPortal] = React.useState<Record<string, PortalStatus>>({})

  const [dialog, setDialog] = React.useState<{ open: boolean; editing: Doctor | null }>({ open: false, editing: null })
  const [removing, setRemoving] = React.useState<Doctor | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)
  const [deleting, setDeleting] = React.useState(false)

  const [granting, setGranting] = React.useState<Doctor | null>(null)
  const [password, setPassword] = React.useState('')
  const [portalBusy, setPortalBusy] = React.useState(false)
  const [revoking, setRevoking] = React.useState<Doctor | null>(null)

  React.useEffect(() => {
    let live = true
    void api.listDoctors().then((r) => {
      if (!live) return
      setLoading(false)
      if (r.ok) setDoctors(r.data ?? [])
    })
    return () => {
      live = false
    }
  }, [reloads])
  const reload = () => setReloads((n) => n + 1)

  const readStatus = React.useCallback((id: string) => {
    void api.portalStatus(id).then((r) => {
      if (r.ok && r.data) setPortal((p) => ({ ...p, [id]: r.data }))
    })
  }, [])

  // The status of every doctor not known yet, one request each.
  React.useEffect(() => {
    for (const d of doctors) if (!(d.id in portal)) readStatus(d.id)
  }, [doctors])

  const save = async (body: unknown) => {
    const r = await api.saveDoctor(dialog.editing?.id ?? null, body)
    if (!r.ok) return r.message
    setDialog((d) => ({ ...d, open: false }))
    reload()
    return null
  }

  const confirmDelete = async () => {
    if (!removing) return
    setDeleting(true)
    const r = await api.deleteDoctor(removing.id)
    setDeleting(false)
    if (!r.ok) {
      toast.error(r.message || 'The doctor could not be deleted')
      return
    }
    setRemoveOpen(false)
    setDoctors((list) => list.filter((d) => d.id !== removing.id))
  }

  const portalEmail = (d: Doctor | null) => (d ? portal[d.id]?.email || d.email || '' : '')

  const grant = async () => {
    if (!granting || !password) return
    setPortalBusy(true)
    const r = await api.grantPortal(granting.id, { email: portalEmail(granting), password })
    setPortalBusy(false)
    if (!r.ok) {
      toast.error(r.message || 'Failed to grant portal access')
      return
    }
    toast.success('Portal access granted')
    readStatus(granting.id)
    setGranting(null)
  }

  const revoke = async () => {
    if (!revoking) return
    setPortalBusy(true)
    const r = await api.revokePortal(revoking.id)
    setPortalBusy(false)
    if (!r.ok) {
      toast.error(r.message || 'Failed to revoke portal access')
      return
    }
    toast.success('Portal access revoked')
    readStatus(revoking.id)
    setRevoking(null)
  }

  const field = (label: string, value: string | null | undefined) => (
    <div className="flex min-w-0 gap-2 text-sm">
      <span className="shrink-0 text-muted-foreground">{label}</span>
      <span className="min-w-0 truncate text-foreground" title={value || undefined}>
        {value || '—'}
      </span>
    </div>
  )

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Doctors"
        line="Manage medical staff"
        action={
          <Button onClick={() => setDialog({ open: true, editing: null })}>
            <PlusIcon /> Add Doctor
          </Button>
        }
      />

      {loading && doctors.length === 0 ? (
        <p className="py-12 text-center text-sm text-muted-foreground">Loading doctors...</p>
      ) : doctors.length === 0 ? (
        <p className="py-12 text-center text-sm text-muted-foreground">No doctors found</p>
      ) : (
        <ul className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {doctors.map((d) => {
            const access = portal[d.id]?.hasPortalAccess === true
            return (
              <li key={d.id} aria-label={d.name} className="flex min-w-0 flex-col gap-3 rounded-lg border border-border bg-card p-4 shadow-xs">
                <div className="flex items-start justify-between gap-2">
                  <div className="min-w-0">
                    <h2 className="truncate text-base font-semibold text-foreground">{d.name}</h2>
                    <p className="text-sm text-muted-foreground">{d.specialization || '—'}</p>
                    <p className="font-mono text-xs text-muted-foreground">{d.id.slice(0, 8)}</p>
                  </div>
                  <span
                    className={
                      d.isActive
                        ? 'rounded-full bg-green-100 px-2 py-0.5 text-xs font-medium text-green-800 dark:bg-green-950/60 dark:text-green-300'
                        : 'rounded-full bg-gray-100 px-2 py-0.5 text-xs font-medium text-gray-700 dark:bg-gray-800 dark:text-gray-300'
                    }
                  >
                    {d.isActive ? 'Active' : 'Inactive'}
                  </span>
                </div>
                <div className="grid min-w-0 gap-1">
                  {field('Phone:', d.phone)}
                  {field('Email:', d.email)}
                  {field('License:', d.licenseNumber)}
                </div>
                <div className="rounded-md bg-muted/50 p-2 text-sm">
                  <p className="text-xs font-medium text-muted-foreground">Availability</p>
                  <p className="text-foreground">{availabilityText(d.schedule)}</p>
                </div>
                <div className="mt-auto flex flex-wrap items-center gap-2">
                  <Button variant="outline" size="sm" onClick={() => setDialog({ open: true, editing: d })}>
                    <CalendarDaysIcon /> View Schedule
                  </Button>
                  {access ? (
                    <Button variant="outline" size="sm" onClick={() => setRevoking(d)}>
                      <ShieldOffIcon /> Revoke Portal
                    </Button>
                  ) : (
                    <Button
                      variant="outline"
                      size="sm"
                      onClick={() => {
                        setPassword('')
                        setGranting(d)
                      }}
                    >
                      <KeyRoundIcon /> Portal Access
                    </Button>
                  )}
                  <div className="ml-auto flex gap-1">
                    <Button variant="ghost" size="icon" aria-label={`Edit ${d.name}`} onClick={() => setDialog({ open: true, editing: d })}>
                      <PencilIcon />
                    </Button>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Delete ${d.name}`}
                      onClick={() => {
                        setRemoving(d)
                        setRemoveOpen(true)
                      }}
                    >
                      <Trash2Icon className="text-red-600" />
                    </Button>
                  </div>
                </div>
              </li>
            )
          })}
        </ul>
      )}

      <DoctorDialog
        open={dialog.open}
        editing={dialog.editing}
        onOpenChange={(open) => setDialog((d) => ({ ...d, open }))}
        onSave={save}
      />
      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={() => void confirmDelete()}
        loading={deleting}
        title="Delete Doctor"
        description={`Are you sure you want to delete ${removing?.name ?? ''}? This action cannot be undone.`}
      />

      <FormDialog
        open={granting !== null}
        onOpenChange={(open) => !open && setGranting(null)}
        title={`Doctor Portal Access — ${granting?.name ?? ''}`}
        busy={portalBusy}
        submitLabel="Grant Access"
        busyLabel="Saving..."
        ready={password.length > 0}
        onSubmit={() => void grant()}
        cancel
        form
      >
        <p className="text-sm text-muted-foreground">
          Set login credentials for the doctor portal. The doctor will be able to log in, view their appointments, patients, and mark
          attendance.
        </p>
        <div className="grid gap-1.5">
          <Label htmlFor="portal-email">Email</Label>
          <Input id="portal-email" value={portalEmail(granting)} readOnly />
        </div>
        <div className="grid gap-1.5">
          <Label htmlFor="portal-password">Password *</Label>
          <PasswordInput
            id="portal-password"
            placeholder="Set a secure password"
            autoComplete="new-password"
            value={password}
            onChange={(e) => setPassword(e.target.value)}
          />
          <p className="text-xs text-muted-foreground">At least 8 characters.</p>
        </div>
      </FormDialog>

      <FormDialog
        open={revoking !== null}
        onOpenChange={(open) => !open && setRevoking(null)}
        title="Revoke Portal Access"
        busy={portalBusy}
        submitLabel="Revoke"
        busyLabel="Saving..."
        onSubmit={() => void revoke()}
        cancel
      >
        <p className="text-sm text-muted-foreground">
          Remove portal login for {revoking?.name ?? ''}? They will no longer be able to log in.
        </p>
      </FormDialog>
    </div>
  )
}
