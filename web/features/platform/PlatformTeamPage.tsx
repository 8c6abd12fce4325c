// "/super-admin/team": the platform's support team and the platform codes each member holds.
import * as React from 'react'
import { Loader2Icon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'
import { heldPlatformPermissions, platformPermissionCatalogue } from './platformPermissionCatalogue'
import {
  createPlatformTeamMember,
  deletePlatformTeamMember,
  fetchPlatformTeam,
  selectPlatformTeam,
  selectPlatformTeamLoading,
  selectPlatformTeamSaving,
  updatePlatformTeamMember,
  type PlatformTeamMember,
  type TeamMemberForm,
} from '@core/platformTeam/platformTeamSlice'
import { toastRefusal } from '@ui/refusal-toast'

const emptyForm: TeamMemberForm = { name: '', email: '', password: '', permissions: [] }

function MemberDialog({
  open,
  onOpenChange,
  member,
  saving,
  onSubmit,
}: {
  open: boolean
  onOpenChange: (open: boolean) => void
  member: PlatformTeamMember | null
  saving: boolean
  onSubmit: (form: TeamMemberForm) => void
}) {
  const editing = member !== null
  const [form, setForm] = React.useState<TeamMemberForm>(emptyForm)
  React.useEffect(() => {
    if (open) setForm(member ? { name: member.name, email: member.email, password: '', permissions: [...(member.permissions ?? [])] } : emptyForm)
  }, [open, member])

  const toggle = (code: string) =>
    setForm((f) => ({
      ...f,
      permissions: f.permissions.includes(code) ? f.permissions.filter((c) => c !== code) : [...f.permissions, code],
    }))
  const submit = (event: React.FormEvent) => {
    event.preventDefault()
    if (!saving) onSubmit(form)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-3xl">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Team Member' : 'Add New Team Member'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-6 md:grid-cols-2" onSubmit={submit}>
          <div className="grid content-start gap-4">
            <div className="grid gap-2">
              <Label htmlFor="member-name">Full Name</Label>
              <Input id="member-name" required value={form.name} placeholder="Jordan Lee" onChange={(e) => setForm((f) => ({ ...f, name: e.target.value }))} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="member-email">Email</Label>
              <Input
                id="member-email"
                type="email"
                required
                value={form.email}
                placeholder="jordan@example.com"
                onChange={(e) => setForm((f) => ({ ...f, email: e.target.value }))}
              />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="member-password">{editing ? 'New Password (optional)' : 'Password'}</Label>
              <PasswordInput
                id="member-password"
                required={!editing}
                minLength={editing ? undefined : 8}
                value={form.password}
                placeholder={editing ? 'Leave blank to keep current' : 'Min 8 characters'}
                onChange={(e) => setForm((f) => ({ ...f, password: e.target.value }))}
              />
            </div>
          </div>
          <fieldset className="grid content-start gap-2">
            <legend className="mb-2 text-sm font-medium">{editing ? 'Permissions' : 'Assign Permissions'}</legend>
            <div className="max-h-80 space-y-1 overflow-y-auto rounded-md border border-border p-2">
              {platformPermissionCatalogue.map((entry) => (
                <label key={entry.code} className="flex cursor-pointer items-start gap-2 rounded p-1.5 hover:bg-accent">
                  <input
                    type="checkbox"
                    className="mt-1"
                    checked={form.permissions.includes(entry.code)}
                    onChange={() => toggle(entry.code)}
                  />
                  <span>
                    <span className="block text-sm font-medium">{entry.label}</span>
                    <span className="block text-xs text-muted-foreground">{entry.description}</span>
                  </span>
                </label>
              ))}
            </div>
          </fieldset>
          <div className="flex justify-end gap-2 md:col-span-2">
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving}>
              {saving && <Loader2Icon className="size-4 animate-spin" aria-hidden />}
              {editing ? 'Save Changes' : 'Create Member'}
            </Button>
          </div>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export default function PlatformTeamPage() {
  const dispatch = useAppDispatch()
  const members = useAppSelector(selectPlatformTeam)
  const loading = useAppSelector(selectPlatformTeamLoading)
  const saving = useAppSelector(selectPlatformTeamSaving)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<PlatformTeamMember | null>(null)
  const [removing, setRemoving] = React.useState<PlatformTeamMember | null>(null)

  React.useEffect(() => {
    void dispatch(fetchPlatformTeam())
  }, [dispatch])

  const open = (member: PlatformTeamMember | null) => {
    setEditing(member)
    setDialogOpen(true)
  }

  const save = async (form: TeamMemberForm) => {
    if (editing) {
      const result = await dispatch(updatePlatformTeamMember({ id: editing.id, ...form }))
      if (updatePlatformTeamMember.fulfilled.match(result)) {
        toast.success('Team member updated')
        setDialogOpen(false)
        setEditing(null)
        void dispatch(fetchPlatformTeam())
      } else {
        toast.error(result.payload || 'Failed to update')
      }
      return
    }
    const result = await dispatch(createPlatformTeamMember(form))
    if (createPlatformTeamMember.fulfilled.match(result)) {
      toast.success('Team member created')
      setDialogOpen(false)
      void dispatch(fetchPlatformTeam())
    } else {
      toast.error(result.payload || 'Failed to create staff')
    }
  }

  const confirmRemove = async () => {
    if (!removing) return
    const result = await dispatch(deletePlatformTeamMember(removing.id))
    if (deletePlatformTeamMember.fulfilled.match(result)) {
      toast.success('Removed')
      setRemoving(null)
    } else {
      toastRefusal('Failed to remove team member', result.payload)
    }
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Platform Team</h1>
          <p className="mt-1 text-sm text-muted-foreground">Manage team members and their access permissions</p>
        </div>
        <Button onClick={() => open(null)}>
          <PlusIcon className="size-4" aria-hidden /> Add Team Member
        </Button>
      </div>
      <div className="rounded-lg border border-border bg-card text-card-foreground">
        {loading && members.length === 0 ? (
          <div aria-busy="true" className="divide-y divide-border">
            {Array.from({ length: 4 }, (_, i) => (
              <div key={i} className="h-16 animate-pulse bg-muted/60" />
            ))}
          </div>
        ) : members.length === 0 ? (
          <div className="py-12 text-center">
            <p className="font-medium">No team members yet</p>
            <p className="mt-1 text-sm text-muted-foreground">Add staff members to handle platform management</p>
          </div>
        ) : (
          <ul className="divide-y divide-border">
            {members.map((member) => (
              <li key={member.id} aria-label={member.name} className="flex flex-wrap items-center gap-4 p-4">
                <div className="min-w-48">
                  <p className="font-medium">{member.name}</p>
                  <p className="text-sm text-muted-foreground">{member.email}</p>
                </div>
                <div className="flex flex-1 flex-wrap gap-1.5">
                  {heldPlatformPermissions(member.permissions).map(({ code, label, icon: Icon }) => (
                    <span key={code} data-testid="permission-chip" className="inline-flex items-center gap-1 rounded-full bg-blue-50 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-950/50 dark:text-blue-300">
                      <Icon className="size-3" aria-hidden />
                      {label}
                    </span>
                  ))}
                </div>
                <div className="flex gap-1">
                  <Button size="icon" variant="ghost" aria-label={`Edit ${member.name}`} onClick={() => open(member)}>
                    <PencilIcon className="size-4" aria-hidden />
                  </Button>
                  <Button size="icon" variant="ghost" aria-label={`Remove ${member.name}`} className="text-red-600" onClick={() => setRemoving(member)}>
                    <Trash2Icon className="size-4" aria-hidden />
                  </Button>
                </div>
              </li>
            ))}
          </ul>
        )}
      </div>
      <MemberDialog
        open={dialogOpen}
        onOpenChange={(isOpen) => {
          setDialogOpen(isOpen)
          if (!isOpen) setEditing(null)
        }}
        member={editing}
        saving={saving}
        onSubmit={(form) => void save(form)}
      />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(isOpen) => !isOpen && setRemoving(null)}
        title="Remove Team Member"
        confirmLabel="Remove"
        description={`Are you sure you want to remove ${removing?.name ?? ''}? This action cannot be undone.`}
        onConfirm={() => void confirmRemove()}
      />
    </div>
  )
}
