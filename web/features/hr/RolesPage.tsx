// "/admin/roles": the business's custom roles as cards, with the role dialog and deletion.
import * as React from 'react'
import { useNavigate } from 'react-router'
import { ArrowLeftIcon, PencilIcon, PlusIcon, ShieldIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { hasPermissionCode } from '@core/routing/access'
import { AccessDeniedScreen } from '@core/routing/guards'
import { effectivePermissions } from '@core/shell/shellRules'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { RoleDialog } from './RoleDialog'
import {
  createRole,
  deleteRole,
  fetchRoles,
  selectRoles,
  selectRolesActionLoading,
  selectRolesLoading,
  updateRole,
  type RoleBody,
} from './rolesSlice'
import type { CustomRole } from './staffSlice'
import { codeSummary, offeredCatalogue, plural } from './staffRules'

export default function RolesPage() {
  const user = useAppSelector((state) => state.auth.user)
  if (!hasPermissionCode(user, 'manage_staff')) return <AccessDeniedScreen />
  return <RoleCards />
}

function RoleCards() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const user = useAppSelector((state) => state.auth.user)
  const activeBranch = useAppSelector((state) => state.branch.activeBranch)
  const roles = useAppSelector(selectRoles)
  const loading = useAppSelector(selectRolesLoading)
  const saving = useAppSelector(selectRolesActionLoading)

  const offered = React.useMemo(
    () => offeredCatalogue(user?.role, effectivePermissions(user, activeBranch)),
    [user, activeBranch],
  )

  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<CustomRole | null>(null)
  const [removing, setRemoving] = React.useState<CustomRole | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)

  React.useEffect(() => {
    void dispatch(fetchRoles())
  }, [dispatch])

  const openCreate = () => {
    setEditing(null)
    setDialogOpen(true)
  }

  const save = async (body: RoleBody): Promise<string | null> => {
    const result = editing ? await dispatch(updateRole({ id: editing.id, ...body })) : await dispatch(createRole(body))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(editing ? 'Role updated' : 'Role created')
      void dispatch(fetchRoles())
      setDialogOpen(false)
      return null
    }
    return (result.payload as string | undefined) || 'Failed to save role'
  }

  const confirmDelete = async () => {
    const role = removing
    if (!role) return
    const result = await dispatch(deleteRole(role.id))
    setRemoveOpen(false)
    if (deleteRole.fulfilled.match(result)) {
      toast.success('Role deleted')
      void dispatch(fetchRoles())
    } else {
      toast.error(result.payload || 'Failed to delete role')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex items-start gap-3">
          <Button variant="ghost" size="icon" aria-label="Back" onClick={() => void navigate(-1)}>
            <ArrowLeftIcon />
          </Button>
          <div>
            <h1 className="text-2xl font-semibold text-foreground">Role Management</h1>
            <p className="text-sm text-muted-foreground">Create custom roles with specific permissions for your staff</p>
          </div>
        </div>
        <Button onClick={openCreate}>
          <PlusIcon />
          Create Role
        </Button>
      </div>

      {loading && roles.length === 0 ? (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3" aria-busy="true">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} data-slot="role-card-placeholder" className="h-40 animate-pulse rounded-lg border border-border bg-muted" />
          ))}
        </div>
      ) : roles.length === 0 ? (
        <div className="flex flex-col items-center gap-3 rounded-lg border border-dashed border-border p-12 text-center">
          <ShieldIcon className="size-12 text-muted-foreground" aria-hidden />
          <h2 className="text-lg font-medium text-foreground">No custom roles yet</h2>
          <p className="text-sm text-muted-foreground">Create a role to assign to your staff members</p>
          <Button onClick={openCreate}>
            <PlusIcon />
            Create First Role
          </Button>
        </div>
      ) : (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {roles.map((role) => {
            const codes = role.permissionCodes ?? []
            const { labels, more } = codeSummary(codes)
            return (
              <article key={role.id} aria-label={role.name} className="grid content-start gap-3 rounded-lg border border-border bg-card p-4">
                <div className="flex items-start justify-between">
                  <div className="flex size-10 items-center justify-center rounded-lg bg-blue-100 dark:bg-blue-950/50">
                    <ShieldIcon className="size-5 text-blue-600" aria-hidden />
                  </div>
                  <div className="flex gap-1">
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Edit ${role.name}`}
                      onClick={() => {
                        setEditing(role)
                        setDialogOpen(true)
                      }}
                    >
                      <PencilIcon />
                    </Button>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Delete ${role.name}`}
                      onClick={() => {
                        setRemoving(role)
                        setRemoveOpen(true)
                      }}
                    >
                      <Trash2Icon className="text-red-600" />
                    </Button>
                  </div>
                </div>
                <div>
                  <h2 className="font-semibold text-foreground">{role.name}</h2>
                  {role.description && <p className="text-sm text-muted-foreground">{role.description}</p>}
                </div>
                <p className="text-xs text-muted-foreground">
                  {codes.length} permission{plural(codes.length)}
                </p>
                {codes.length === 0 ? (
                  <p className="text-sm text-muted-foreground">No permissions assigned</p>
                ) : (
                  <div className="flex flex-wrap gap-1">
                    {labels.map((label) => (
                      <Badge key={label} variant="outline">
                        {label}
                      </Badge>
                    ))}
                    {more > 0 && <Badge variant="outline">+{more} more</Badge>}
                  </div>
                )}
              </article>
            )
          })}
        </div>
      )}

      <RoleDialog open={dialogOpen} onOpenChange={setDialogOpen} role={editing} offered={offered} saving={saving} onSave={save} />
      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={() => void confirmDelete()}
        loading={saving}
        title="Delete Role"
        description={`Are you sure you want to delete "${removing?.name ?? ''}"? Staff assigned to this role will keep their current permissions.`}
      />
    </div>
  )
}
