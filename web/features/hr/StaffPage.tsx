// "/admin/staff": the business's employees: list, filters and paging, the employee form, the HR
// profile, departments, password resets and removal.
import * as React from 'react'
import { KeyRoundIcon, MoreHorizontalIcon, PencilIcon, PlusIcon, ShieldIcon, Trash2Icon, UserCogIcon } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { hasPermissionCode } from '@core/routing/access'
import { AccessDeniedScreen } from '@core/routing/guards'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { pageSizeOptions } from '@ui/constants'
import { DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { BulkDeleteButton, DeleteDialog } from '@ui/delete-dialog'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@ui/dropdown-menu'
import { SearchInput } from '@ui/search-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { TablePagination } from '@ui/table-pagination'
import { EmployeeFormDialog, MAIN_BUSINESS, type NamedOption } from './EmployeeFormDialog'
import { HrProfileDialog } from './HrProfileDialog'
import { AddDepartmentDialog, ResetPasswordDialog } from './StaffDialogs'
import {
  createStaff,
  deleteStaff,
  fetchCustomRoles,
  fetchStaff,
  selectCustomRoles,
  selectStaff,
  selectStaffActionLoading,
  selectStaffLoading,
  updateStaff,
  type EmployeeForm,
  type MedicalSchedule,
  type StaffMember,
} from './staffSlice'
import {
  codeSummary,
  emptyEmployeeForm,
  emptyProfileForm,
  filterStaff,
  formFromMember,
  holdsModule,
  plural,
  profileFormFromAnswer,
  profileRequest,
  type ProfileForm,
} from './staffRules'
import { useBulkDelete } from '@ui/use-bulk-delete'

const FIRST_PAGE_SIZE = 20
const defaultSchedule: MedicalSchedule = { workingDays: [], workStartTime: '09:00', workEndTime: '18:00' }

async function readJson(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

function namedList(value: unknown): NamedOption[] {
  if (!Array.isArray(value)) return []
  return value
    .filter((v): v is { id: unknown; name: unknown } => !!v && typeof v === 'object')
    .map((v) => ({ id: String(v.id), name: String(v.name ?? '') }))
}

export default function StaffPage() {
  const user = useAppSelector((state) => state.auth.user)
  if (!hasPermissionCode(user, 'manage_staff')) return <AccessDeniedScreen />
  return <StaffDirectory />
}

function StaffDirectory() {
  const dispatch = useAppDispatch()
  const { symbol } = useCurrency()
  const user = useAppSelector((state) => state.auth.user)
  const items = useAppSelector(selectStaff)
  const roles = useAppSelector(selectCustomRoles)
  const loading = useAppSelector(selectStaffLoading)
  const actionLoading = useAppSelector(selectStaffActionLoading)

  const isOwner = user?.role === 'admin'
  const isMedical = holdsModule(user, 'access_medical')
  const handlesDeliveries = holdsModule(user, 'handle_deliveries')
  const canManageDepartments = hasPermissionCode(user, 'manage_departments')
  const blocks = {
    transport: hasPermissionCode(user, 'manage_transport'),
    commissions: hasPermissionCode(user, 'manage_commissions'),
    incentives: hasPermissionCode(user, 'manage_kpi_incentives'),
  }

  const [search, setSearch] = React.useState('')
  const [roleFilter, setRoleFilter] = React.useState('all')
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(FIRST_PAGE_SIZE)
  const [selected, setSelected] = React.useState<Set<RowKey>>(new Set())

  const [departments, setDepartments] = React.useState<NamedOption[]>([])
  const [branches, setBranches] = React.useState<NamedOption[]>([])
  const [mainBusinessId, setMainBusinessId] = React.useState<string>('')

  const [formOpen, setFormOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<StaffMember | null>(null)
  const [form, setForm] = React.useState<EmployeeForm>(emptyEmployeeForm)
  const [schedule, setSchedule] = React.useState<MedicalSchedule>(defaultSchedule)
  const [targetBranch, setTargetBranch] = React.useState(MAIN_BUSINESS)
  const [newDepartmentId, setNewDepartmentId] = React.useState('')
  const [newBaseSalary, setNewBaseSalary] = React.useState('')

  const [profileOf, setProfileOf] = React.useState<StaffMember | null>(null)
  const [profile, setProfile] = React.useState<ProfileForm>(emptyProfileForm)
  const [profileSaving, setProfileSaving] = React.useState(false)

  const [departmentOpen, setDepartmentOpen] = React.useState(false)
  const [departmentBusy, setDepartmentBusy] = React.useState(false)

  const [resetting, setResetting] = React.useState<StaffMember | null>(null)
  const [resetBusy, setResetBusy] = React.useState(false)

  const [removing, setRemoving] = React.useState<StaffMember | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)

  const reload = React.useCallback(() => void dispatch(fetchStaff()), [dispatch])

  const loadDepartments = React.useCallback(async () => {
    try {
      const res = await apiFetch('/admin/departments')
      if (res.ok) setDepartments(namedList(((await readJson(res)) as { data?: unknown } | null)?.data))
    } catch {
      // the pickers stay as they were
    }
  }, [])

  React.useEffect(() => {
    reload()
    void dispatch(fetchCustomRoles())
    void loadDepartments()
    if (!isOwner) return
    void (async () => {
      try {
        const res = await apiFetch('/admin/branches')
        if (!res.ok) return
        const data = ((await readJson(res)) as { data?: { branches?: unknown; main?: { id?: unknown } | null } } | null)?.data
        setBranches(namedList(data?.branches))
        if (data?.main?.id !== undefined && data.main.id !== null) setMainBusinessId(String(data.main.id))
      } catch {
        // no branch choice then
      }
    })()
  }, [dispatch, reload, loadDepartments, isOwner])

  const matches = filterStaff(items, search, roleFilter)
  const totalPages = Math.max(1, Math.ceil(matches.length / limit))
  const shown = matches.slice((page - 1) * limit, page * limit)
  const roleName = (id: string | null) => (id ? roles.find((r) => r.id === id)?.name : undefined)

  const resetForm = () => {
    setForm(emptyEmployeeForm)
    setSchedule(defaultSchedule)
    setTargetBranch(MAIN_BUSINESS)
    setNewDepartmentId('')
    setNewBaseSalary('')
  }

  const openAdd = () => {
    setEditing(null)
    resetForm()
    setFormOpen(true)
  }

  const openEdit = async (member: StaffMember) => {
    setEditing(member)
    setForm(formFromMember(member))
    setSchedule(defaultSchedule)
    setFormOpen(true)
    if (!isMedical) return
    try {
      const res = await apiFetch(`/admin/medical/staff/${encodeURIComponent(member.id)}/schedule`)
      if (!res.ok) return
      const data = ((await readJson(res)) as { data?: Partial<MedicalSchedule> } | null)?.data
      if (data) setSchedule({ ...defaultSchedule, ...data, workingDays: Array.isArray(data.workingDays) ? data.workingDays : [] })
    } catch {
      // the defaults stay
    }
  }

  const submitEmployee = async () => {
    if (editing) {
      const result = await dispatch(
        updateStaff({
          id: editing.id,
          payload: {
            fullName: form.fullName,
            role: form.role,
            permissionCodes: form.permissionCodes,
            customRoleId: form.customRoleId ?? null,
            isActive: form.isActive,
          },
          ...schedule,
          isMedical,
        }),
      )
      if (updateStaff.fulfilled.match(result)) {
        toast.success('Employee updated')
        setFormOpen(false)
        resetForm()
        reload()
      } else {
        toast.error(result.payload || 'Failed to update employee')
      }
      return
    }
    // "Main Business" names the main branch, so an active branch of the shell does not decide.
    const branchId = targetBranch === MAIN_BUSINESS ? mainBusinessId || undefined : targetBranch
    const result = await dispatch(
      createStaff({
        form,
        branchId,
        baseSalary: newBaseSalary.trim() === '' ? undefined : Number.parseFloat(newBaseSalary),
        departmentId: newDepartmentId || undefined,
        isMedical,
        schedule,
      }),
    )
    if (createStaff.fulfilled.match(result)) {
      toast.success('Employee added')
      setFormOpen(false)
      resetForm()
      reload()
    } else {
      toast.error(result.payload || 'Failed to create employee')
    }
  }

  const openProfile = async (member: StaffMember) => {
    setProfile(emptyProfileForm)
    setProfileOf(member)
    try {
      const res = await apiFetch(`/admin/hrms/staff/${encodeURIComponent(member.id)}`)
      if (!res.ok) return
      const data = ((await readJson(res)) as { data?: Record<string, unknown> } | null)?.data
      setProfile(profileFormFromAnswer(data))
    } catch {
      // the form starts empty
    }
  }

  const saveProfile = async () => {
    if (!profileOf) return
    setProfileSaving(true)
    try {
      const res = await apiFetch(`/admin/hrms/staff/${encodeURIComponent(profileOf.id)}`, {
        method: 'PATCH',
        body: JSON.stringify(profileRequest(profile, blocks)),
      })
      if (!res.ok) {
        const body = (await readJson(res)) as { error?: string; message?: string } | null
        toast.error(body?.error || body?.message || 'Failed to save profile')
        return
      }
      setProfileOf(null)
      toast.success('HRMS profile saved')
      reload()
    } catch {
      toast.error('Failed to save profile')
    } finally {
      setProfileSaving(false)
    }
  }

  const addDepartment = async (name: string) => {
    setDepartmentBusy(true)
    try {
      const res = await apiFetch('/admin/departments', { method: 'POST', body: JSON.stringify({ name }) })
      if (!res.ok) {
        toast.error('Failed to add department')
        return
      }
      const id = (((await readJson(res)) as { data?: { id?: unknown } } | null)?.data?.id ?? '') as string
      toast.success('Department added')
      if (id) {
        setNewDepartmentId(String(id))
        setProfile((p) => ({ ...p, departmentId: String(id) }))
      }
      setDepartmentOpen(false)
      void loadDepartments()
    } catch {
      toast.error('Failed to add department')
    } finally {
      setDepartmentBusy(false)
    }
  }

  const resetPassword = async (password: string) => {
    const member = resetting
    if (!member) return
    setResetBusy(true)
    try {
      const res = await apiFetch(`/admin/staff/${encodeURIComponent(member.id)}/reset-password`, {
        method: 'PATCH',
        body: JSON.stringify({ password }),
      })
      if (!res.ok) {
        toast.error('Failed to reset password')
        return
      }
      toast.success(`Password reset for ${member.fullName}`)
      setResetting(null)
    } catch {
      toast.error('Failed to reset password')
    } finally {
      setResetBusy(false)
    }
  }

  const confirmDelete = async () => {
    const member = removing
    if (!member) return
    const result = await dispatch(deleteStaff(member.id))
    setRemoveOpen(false)
    if (deleteStaff.fulfilled.match(result)) {
      toast.success('Employee removed')
      reload()
    } else {
      toast.error(result.payload || 'Failed to remove employee')
    }
  }

  const bulkDelete = useBulkDelete({
    path: '/admin/staff/bulk',
    doneText: (n) => `${n} employee${plural(n)} deleted`,
    onDeleted: () => {
      setSelected(new Set())
      reload()
    },
  })

  const columns: DataTableColumn<StaffMember>[] = [
    {
      header: 'Name',
      render: (m) => (
        <div>
          <div className="font-medium text-foreground">{m.fullName}</div>
          {m.employeeId && <div className="font-mono text-xs text-blue-600">{m.employeeId}</div>}
        </div>
      ),
    },
    { header: 'Email', render: (m) => m.email },
    {
      header: 'Role',
      render: (m) => {
        const name = roleName(m.customRoleId)
        return name ? (
          <span className="inline-flex items-center gap-1 text-sm">
            <ShieldIcon className="size-4 text-blue-600" aria-hidden />
            {name}
          </span>
        ) : (
          <Badge variant="secondary" className="bg-gray-100 text-gray-700">
            Employee
          </Badge>
        )
      },
    },
    {
      header: 'Permissions',
      render: (m) => {
        const codes = m.permissionCodes ?? []
        if (codes.length === 0) return <span className="text-sm text-muted-foreground">None</span>
        const { labels, more } = codeSummary(codes)
        return (
          <div className="flex flex-wrap gap-1">
            {labels.map((label) => (
              <Badge key={label} variant="outline">
                {label}
              </Badge>
            ))}
            {more > 0 && <Badge variant="outline">+{more}</Badge>}
          </div>
        )
      },
    },
    {
      header: 'Status',
      render: (m) =>
        m.isActive ? (
          <Badge className="bg-green-100 text-green-800">Active</Badge>
        ) : (
          <Badge variant="secondary" className="bg-gray-100 text-gray-600">
            Inactive
          </Badge>
        ),
    },
    {
      header: 'Actions',
      className: 'w-16 text-right',
      render: (m) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${m.fullName}`}>
              <MoreHorizontalIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={() => void openEdit(m)}>
              <PencilIcon /> Edit
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => void openProfile(m)}>
              <UserCogIcon /> Manage HRMS
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => setResetting(m)}>
              <KeyRoundIcon /> Reset Password
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem
              variant="destructive"
              onSelect={() => {
                setRemoving(m)
                setRemoveOpen(true)
              }}
            >
              <Trash2Icon /> Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ]

  const bulkCount = bulkDelete.pendingIds?.length ?? 0

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Employee Management</h1>
          <p className="text-sm text-muted-foreground">Manage your team members and their roles</p>
        </div>
        <Button onClick={openAdd}>
          <PlusIcon />
          Add Employee
        </Button>
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="max-w-sm"
          placeholder="Search by name or email..."
          onSearch={(text) => {
            if (text === search) return
            setSearch(text)
            setPage(1)
          }}
        />
        <Select
          value={roleFilter}
          onValueChange={(v) => {
            setRoleFilter(v)
            setPage(1)
          }}
        >
          <SelectTrigger className="w-48" aria-label="Filter by role">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">All Roles</SelectItem>
            {roles.map((r) => (
              <SelectItem key={r.id} value={r.id}>
                {r.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={shown}
          loading={loading && items.length === 0}
          emptyMessage="No employees found."
          keyExtractor={(m) => m.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) => (
            <BulkDeleteButton count={ids.length} busy={bulkDelete.busy} onClick={() => bulkDelete.ask(ids)} />
          )}
        />
      </div>

      <TablePagination
        page={page}
        totalPages={totalPages}
        onPageChange={setPage}
        limit={limit}
        onLimitChange={(value) => {
          setLimit(Number(value))
          setPage(1)
        }}
        pageSizeOptions={pageSizeOptions}
      />

      <EmployeeFormDialog
        open={formOpen}
        onOpenChange={setFormOpen}
        editing={!!editing}
        form={form}
        onFormChange={setForm}
        schedule={schedule}
        onScheduleChange={setSchedule}
        roles={roles}
        branches={branches}
        targetBranch={targetBranch}
        onTargetBranchChange={setTargetBranch}
        departments={departments}
        departmentId={newDepartmentId}
        onDepartmentChange={setNewDepartmentId}
        baseSalary={newBaseSalary}
        onBaseSalaryChange={setNewBaseSalary}
        currencySymbol={symbol}
        canManageDepartments={canManageDepartments}
        isMedical={isMedical}
        handlesDeliveries={handlesDeliveries}
        busy={actionLoading}
        onAddDepartment={() => setDepartmentOpen(true)}
        onSubmit={() => void submitEmployee()}
      />
      <HrProfileDialog
        open={!!profileOf}
        onOpenChange={(open) => !open && setProfileOf(null)}
        fullName={profileOf?.fullName ?? ''}
        form={profile}
        onFormChange={setProfile}
        departments={departments}
        managers={items.filter((m) => m.id !== profileOf?.id).map((m) => ({ id: m.id, name: m.fullName }))}
        currencySymbol={symbol}
        canManageDepartments={canManageDepartments}
        blocks={blocks}
        saving={profileSaving}
        onAddDepartment={() => setDepartmentOpen(true)}
        onSave={() => void saveProfile()}
      />
      <AddDepartmentDialog open={departmentOpen} onOpenChange={setDepartmentOpen} busy={departmentBusy} onAdd={(n) => void addDepartment(n)} />
      <ResetPasswordDialog
        open={!!resetting}
        onOpenChange={(open) => !open && setResetting(null)}
        busy={resetBusy}
        fullName={resetting?.fullName ?? ''}
        onReset={(p) => void resetPassword(p)}
      />
      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Employee"
        description={`Are you sure you want to remove ${removing?.fullName ?? ''}? This action cannot be undone.`}
      />
      <DeleteDialog
        open={!!bulkDelete.pendingIds}
        onOpenChange={(open) => !open && bulkDelete.cancel()}
        onConfirm={() => void bulkDelete.confirm()}
        loading={bulkDelete.busy}
        title="Delete Employees"
        confirmLabel="Delete All"
        description={`This will permanently remove ${bulkCount} employee${plural(bulkCount)}. This action cannot be undone.`}
      />
    </div>
  )
}
