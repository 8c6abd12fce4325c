// "/super-admin/roles": which business codes each staff role carries, platform-wide. System roles are
// shown read-only.
import * as React from 'react'
import { PlusIcon, ShieldIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { SearchInput } from '@ui/search-input'
import { Textarea } from '@ui/textarea'
import { groupByCategoryKey, type PermissionGroup } from './permissionRules'
import { fetchPermissions, selectPermissionRecords } from './permissionsSlice'
import {
  createRole,
  deleteRole,
  fetchRoles,
  isSystemRole,
  selectRoles,
  selectRolesError,
  selectRolesLoading,
  updateRole,
  type RoleDefinition,
} from './roleManagementSlice'

function PermissionChecks({
  groups,
  checked,
  disabled,
  onToggle,
  idPrefix,
}: {
  groups: PermissionGroup[]
  checked: readonly string[]
  disabled: boolean
  onToggle: (code: string) => void
  idPrefix: string
}) {
  return (
    <div className="space-y-4">
      {groups.map((group) => (
        <div key={group.category}>
          <h4 className="mb-2 text-xs font-semibold uppercase tracking-wide text-muted-foreground">{group.category.toUpperCase()}</h4>
          <div className="grid gap-2 sm:grid-cols-2 lg:grid-cols-3">
            {group.records.map((record) => {
              const id = `${idPrefix}-${record.code}`
              return (
                <label key={record.code} htmlFor={id} className="flex items-start gap-2 text-sm">
                  <input
                    id={id}
                    type="checkbox"
                    className="mt-1"
                    checked={checked.includes(record.code)}
                    disabled={disabled}
                    onChange={() => onToggle(record.code)}
                  />
                  <span>
                    <span className="block font-medium">{record.name}</span>
                    {record.description && <span className="block text-xs text-muted-foreground">{record.description}</span>}
                  </span>
                </label>
              )
            })}
          </div>
        </div>
      ))}
    </div>
  )
}

const toggled = (codes: readonly string[], code: string) =>
  codes.includes(code) ? codes.filter((c) => c !== code) : [...codes, code]

function CreateRoleDialog({ open, onOpenChange, groups, loading }: { open: boolean; onOpenChange: (open: boolean) => void; groups: PermissionGroup[]; loading: boolean }) {
  const dispatch = useAppDispatch()
  const [name, setName] = React.useState('')
  const [description, setDescription] = React.useState('')
  const [permissions, setPermissions] = React.useState<string[]>([])
  const reset = () => {
    setName('')
    setDescription('')
    setPermissions([])
  }
  const create = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!name.trim() || loading) return
    const result = await dispatch(createRole({ name: name.trim(), description: description.trim(), permissions }))
    if (createRole.fulfilled.match(result)) {
      toast.success('Role created')
      reset()
      onOpenChange(false)
    } else {
      toast.error(result.payload || 'Failed to create role')
    }
  }
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-3xl">
        <DialogHeader>
          <DialogTitle>Create New Role</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void create(e)}>
          <div className="grid gap-2">
            <Label htmlFor="role-name">Role Name *</Label>
            <Input id="role-name" value={name} placeholder="e.g. Supervisor" onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="role-description">Description</Label>
            <Textarea id="role-description" rows={2} value={description} onChange={(e) => setDescription(e.target.value)} />
          </div>
          {groups.length > 0 && (
            <div className="grid gap-2">
              <Label>Permissions</Label>
              <PermissionChecks groups={groups} checked={permissions} disabled={false} idPrefix="new-role" onToggle={(code) => setPermissions((p) => toggled(p, code))} />
            </div>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={loading || !name.trim()}>
              {loading ? 'Creating…' : 'Create Role'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export default function RoleManagementPage() {
  const dispatch = useAppDispatch()
  const roles = useAppSelector(selectRoles)
  const loading = useAppSelector(selectRolesLoading)
  const error = useAppSelector(selectRolesError)
  const permissions = useAppSelector(selectPermissionRecords)
  const groups = React.useMemo(() => groupByCategoryKey(permissions), [permissions])

  const [search, setSearch] = React.useState('')
  const [loadedOnce, setLoadedOnce] = React.useState(false)
  // Unsaved codes by role id; the role in editing shows Cancel and Save.
  const [working, setWorking] = React.useState<Record<string, string[]>>({})
  const [editingId, setEditingId] = React.useState<string | null>(null)
  const [createOpen, setCreateOpen] = React.useState(false)
  const [deleting, setDeleting] = React.useState<RoleDefinition | null>(null)

  React.useEffect(() => {
    void dispatch(fetchPermissions())
  }, [dispatch])
  React.useEffect(() => {
    void dispatch(fetchRoles({ page: 1, limit: 20, search })).then(() => setLoadedOnce(true))
  }, [dispatch, search])

  const codesOf = (role: RoleDefinition) => working[role.id] ?? role.permissions ?? []
  const tick = (role: RoleDefinition, code: string) => {
    if (isSystemRole(role.id)) return
    setWorking((w) => ({ ...w, [role.id]: toggled(w[role.id] ?? role.permissions ?? [], code) }))
    setEditingId(role.id)
  }
  const endEditing = (roleId: string) => {
    setWorking(({ [roleId]: _dropped, ...rest }) => rest)
    setEditingId(null)
  }
  const save = async (role: RoleDefinition) => {
    const result = await dispatch(updateRole({ id: role.id, data: { permissions: codesOf(role) } }))
    if (updateRole.fulfilled.match(result)) {
      toast.success('Role permissions updated')
      endEditing(role.id)
    } else {
      toast.error(result.payload || 'Failed to update role')
    }
  }
  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteRole(deleting.id))
    if (deleteRole.fulfilled.match(result)) {
      toast.success('Role deleted')
      setDeleting(null)
    } else {
      toast.error(result.payload || 'Failed to delete role')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Role Management</h1>
          <p className="mt-1 text-sm text-muted-foreground">Configure permissions for each staff role</p>
        </div>
        <Button onClick={() => setCreateOpen(true)}>
          <PlusIcon className="size-4" aria-hidden /> Create Role
        </Button>
      </div>
      <SearchInput className="max-w-md" placeholder="Search roles…" onSearch={setSearch} />
      {error && <div role="alert" className="rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">{error}</div>}
      {!loadedOnce && loading ? (
        <div className="space-y-4" aria-busy="true">
          {Array.from({ length: 3 }, (_, i) => (
            <div key={i} className="h-40 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : roles.length === 0 ? (
        <p className="py-12 text-center text-sm text-muted-foreground">No roles found</p>
      ) : (
        <div className="space-y-4">
          {roles.map((role) => {
            const system = isSystemRole(role.id)
            return (
              <article key={role.id} aria-label={role.name} className="space-y-4 rounded-lg border border-border bg-card p-5 text-card-foreground">
                <div className="flex items-start justify-between gap-3">
                  <div className="flex items-start gap-3">
                    <ShieldIcon className="mt-0.5 size-5 text-muted-foreground" aria-hidden />
                    <div>
                      <h3 className="font-semibold">{role.name}</h3>
                      {role.description && <p className="text-sm text-muted-foreground">{role.description}</p>}
                      {system && <p className="mt-1 text-xs text-amber-700 dark:text-amber-400">System role — permissions are read-only</p>}
                    </div>
                  </div>
                  {!system && (
                    <Button size="icon" variant="ghost" aria-label={`Delete ${role.name}`} className="text-red-600" onClick={() => setDeleting(role)}>
                      <Trash2Icon className="size-4" aria-hidden />
                    </Button>
                  )}
                </div>
                <div>
                  <p className="mb-2 text-sm font-medium">Permissions</p>
                  {permissions.length === 0 ? (
                    <p className="text-sm text-muted-foreground">Loading permissions…</p>
                  ) : (
                    <PermissionChecks groups={groups} checked={codesOf(role)} disabled={system} idPrefix={`role-${role.id}`} onToggle={(code) => tick(role, code)} />
                  )}
                </div>
                {editingId === role.id && !system && (
                  <div className="flex justify-end gap-2">
                    <Button variant="outline" onClick={() => endEditing(role.id)}>
                      Cancel
                    </Button>
                    <Button disabled={loading} onClick={() => void save(role)}>
                      {loading ? 'Saving…' : 'Save Changes'}
                    </Button>
                  </div>
                )}
              </article>
            )
          })}
        </div>
      )}
      <CreateRoleDialog open={createOpen} onOpenChange={setCreateOpen} groups={groups} loading={loading} />
      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(isOpen) => !isOpen && setDeleting(null)}
        title="Delete Role"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? This cannot be undone.`}
        loading={loading}
        onConfirm={() => void confirmDelete()}
      />
    </div>
  )
}
