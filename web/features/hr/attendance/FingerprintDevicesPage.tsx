// "/admin/fingerprint-devices": the business's fingerprint machines, their connection test and sync, and
// which machine user is which employee. The server alone talks to the machines.
import * as React from 'react'
import { format } from 'date-fns'
import {
  ArrowLeftIcon,
  FingerprintIcon,
  Loader2Icon,
  PencilIcon,
  PlusIcon,
  PowerIcon,
  RefreshCwIcon,
  Trash2Icon,
  UsersIcon,
  WifiIcon,
} from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { apiFetch, errorMessage } from '@core/api'
import { AccessDeniedScreen } from '@core/routing/guards'
import { useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import { deviceBody, deviceLabel, type CheckResult, type FingerprintDevice, type SyncResult } from './deviceRules'

interface Mapping {
  id: string
  machineUserId: string
  staffName: string
  staffEmail: string
}
interface DeviceUser {
  userId: string
  name: string
}
interface StaffOption {
  id: string
  fullName: string
  email: string
}

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

async function getData<T>(path: string): Promise<T | null> {
  try {
    const res = await apiFetch(path)
    if (!res.ok) return null
    return ((await readBody(res)) as { data?: T } | null)?.data ?? null
  } catch {
    return null
  }
}

/** A POST answering {ok, message}; a refused or failed request reads as "Request failed". */
async function postCheck(path: string, body?: unknown): Promise<CheckResult> {
  try {
    const res = await apiFetch(path, { method: 'POST', ...(body === undefined ? {} : { body: JSON.stringify(body) }) })
    const data = res.ok ? ((await readBody(res)) as { data?: CheckResult } | null)?.data : null
    return data && typeof data.ok === 'boolean' ? data : { ok: false, message: 'Request failed' }
  } catch {
    return { ok: false, message: 'Request failed' }
  }
}

function CheckLine({ result }: { result: CheckResult | undefined }) {
  if (!result) return null
  return <p className={`text-sm ${result.ok ? 'text-green-600' : 'text-red-600'}`}>{result.message}</p>
}

const emptyForm = { ip: '', port: '4370', deviceModel: '', serialNumber: '', adminPassword: '' }

export default function FingerprintDevicesPage() {
  const navigate = useNavigate()
  const user = useAppSelector((state) => state.auth.user)
  const codes = user?.permissionCodes ?? []
  const denied = codes.length > 0 && !codes.includes('device_attendance')

  const [devices, setDevices] = React.useState<FingerprintDevice[]>([])
  const [loading, setLoading] = React.useState(true)
  const [tests, setTests] = React.useState<Record<string, CheckResult>>({})
  const [testing, setTesting] = React.useState<string | null>(null)
  const [syncing, setSyncing] = React.useState<string | null>(null)
  const [synced, setSynced] = React.useState<{ device: FingerprintDevice; result: SyncResult } | null>(null)
  const [removing, setRemoving] = React.useState<FingerprintDevice | null>(null)
  const [removeBusy, setRemoveBusy] = React.useState(false)

  const load = React.useCallback(async () => {
    const data = await getData<FingerprintDevice[]>('/admin/fingerprint-devices')
    if (data) setDevices(data)
    setLoading(false)
  }, [])
  React.useEffect(() => {
    if (!denied) void load()
  }, [denied, load])

  // Device dialog
  const [formOpen, setFormOpen] = React.useState(false)
  const [editingDevice, setEditingDevice] = React.useState<FingerprintDevice | null>(null)
  const [form, setForm] = React.useState(emptyForm)
  const [formCheck, setFormCheck] = React.useState<CheckResult | undefined>()
  const [formTesting, setFormTesting] = React.useState(false)
  const [saving, setSaving] = React.useState(false)

  const openForm = (d: FingerprintDevice | null) => {
    setEditingDevice(d)
    setForm(
      d
        ? { ip: d.ip, port: String(d.port), deviceModel: d.deviceModel ?? '', serialNumber: d.serialNumber ?? '', adminPassword: '' }
        : emptyForm,
    )
    setFormCheck(undefined)
    setFormOpen(true)
  }

  const saveForm = async () => {
    setSaving(true)
    try {
      const path = editingDevice ? `/admin/fingerprint-devices/${encodeURIComponent(editingDevice.id)}` : '/admin/fingerprint-devices'
      const res = await apiFetch(path, { method: editingDevice ? 'PATCH' : 'POST', body: JSON.stringify(deviceBody(form)) })
      if (res.ok) {
        toast.success(editingDevice ? 'Device updated' : 'Device added')
        setFormOpen(false)
        void load()
      } else toast.error(errorMessage(await readBody(res), 'Failed to save device'))
    } catch {
      toast.error('Failed to save device')
    } finally {
      setSaving(false)
    }
  }

  const testForm = async () => {
    setFormTesting(true)
    const body = deviceBody(form)
    setFormCheck(
      await postCheck('/admin/fingerprint-devices/test-connection/raw', {
        ip: body.ip,
        port: body.port,
        ...(body.adminPassword ? { password: body.adminPassword } : {}),
      }),
    )
    setFormTesting(false)
  }

  const testDevice = async (d: FingerprintDevice) => {
    setTesting(d.id)
    const result = await postCheck(`/admin/fingerprint-devices/${encodeURIComponent(d.id)}/test-connection`)
    setTests((t) => ({ ...t, [d.id]: result }))
    setTesting(null)
  }

  const syncDevice = async (d: FingerprintDevice) => {
    setSyncing(d.id)
    try {
      const res = await apiFetch(`/admin/fingerprint-devices/${encodeURIComponent(d.id)}/sync`, { method: 'POST' })
      const body = await readBody(res)
      if (res.ok) {
        setSynced({ device: d, result: (body as { data: SyncResult }).data })
        void load()
      } else toast.error(errorMessage(body, 'Sync failed'))
    } catch {
      toast.error('Sync failed')
    } finally {
      setSyncing(null)
    }
  }

  const toggleActive = async (d: FingerprintDevice) => {
    try {
      const res = await apiFetch(`/admin/fingerprint-devices/${encodeURIComponent(d.id)}`, {
        method: 'PATCH',
        body: JSON.stringify({ isActive: !d.isActive }),
      })
      if (!res.ok) throw new Error()
      toast.success(d.isActive ? 'Device deactivated' : 'Device activated')
      void load()
    } catch {
      toast.error('Failed to update device status')
    }
  }

  const confirmRemove = async () => {
    if (!removing) return
    setRemoveBusy(true)
    try {
      const res = await apiFetch(`/admin/fingerprint-devices/${encodeURIComponent(removing.id)}`, { method: 'DELETE' })
      if (!res.ok) throw new Error()
      toast.success('Device deleted')
      setRemoving(null)
      void load()
    } catch {
      toast.error('Failed to delete device')
    } finally {
      setRemoveBusy(false)
    }
  }

  const [mappingDevice, setMappingDevice] = React.useState<FingerprintDevice | null>(null)

  if (denied) return <AccessDeniedScreen />

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex items-start gap-2">
          <Button variant="ghost" size="sm" onClick={() => void navigate(-1)}>
            <ArrowLeftIcon />
            Back
          </Button>
          <div>
            <h1 className="flex items-center gap-2 text-2xl font-bold">
              <FingerprintIcon className="size-6" aria-hidden />
              Fingerprint Devices
            </h1>
            <p className="text-muted-foreground">Manage fingerprint machines, sync attendance logs, and map staff to device users.</p>
          </div>
        </div>
        <Button onClick={() => openForm(null)}>
          <PlusIcon />
          Add Device
        </Button>
      </div>

      {loading ? (
        <div className="grid gap-4 sm:grid-cols-2" aria-busy="true">
          {[0, 1, 2].map((i) => (
            <div key={i} className="h-40 animate-pulse rounded-lg border bg-muted" />
          ))}
        </div>
      ) : devices.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed p-10 text-center">
          <FingerprintIcon className="size-10 text-muted-foreground" aria-hidden />
          <p className="font-medium">No fingerprint devices added yet</p>
          <p className="text-sm text-muted-foreground">Add your first device using the device's IP address and port.</p>
          <Button className="mt-2" onClick={() => openForm(null)}>
            <PlusIcon />
            Add Device
          </Button>
        </div>
      ) : (
        <div className="grid gap-4 sm:grid-cols-2">
          {devices.map((d) => {
            const label = `${d.ip}:${d.port}`
            return (
              <section key={d.id} aria-label={label} className="space-y-3 rounded-lg border bg-card p-4">
                <div className="flex items-start justify-between gap-2">
                  <div>
                    <h2 className="font-semibold">{label}</h2>
                    <p className="text-sm text-muted-foreground">
                      {[d.deviceModel, d.serialNumber].filter(Boolean).join(' · ') || 'No model info'}
                    </p>
                  </div>
                  <span
                    className={`rounded-full px-2 py-0.5 text-xs font-medium ${d.isActive ? 'bg-green-100 text-green-800' : 'bg-gray-100 text-gray-700'}`}
                  >
                    {d.isActive ? 'Active' : 'Inactive'}
                  </span>
                </div>
                <p className="text-sm text-muted-foreground">
                  {d.lastSyncAt ? `Last sync: ${format(new Date(d.lastSyncAt), 'dd MMM yyyy, HH:mm')}` : 'Never synced'}
                </p>
                <CheckLine result={tests[d.id]} />
                <div className="flex flex-wrap gap-2">
                  <Button variant="outline" size="sm" disabled={testing === d.id} onClick={() => void testDevice(d)}>
                    {testing === d.id ? <Loader2Icon className="animate-spin" /> : <WifiIcon />}
                    Test
                  </Button>
                  <Button variant="outline" size="sm" disabled={!d.isActive || syncing === d.id} onClick={() => void syncDevice(d)}>
                    <RefreshCwIcon className={syncing === d.id ? 'animate-spin' : undefined} />
                    Sync
                  </Button>
                  <Button variant="outline" size="sm" onClick={() => setMappingDevice(d)}>
                    <UsersIcon />
                    Mappings
                  </Button>
                  <Button
                    variant="ghost"
                    size="icon"
                    title={d.isActive ? 'Deactivate' : 'Activate'}
                    aria-label={d.isActive ? 'Deactivate' : 'Activate'}
                    onClick={() => void toggleActive(d)}
                  >
                    <PowerIcon />
                  </Button>
                  <Button variant="ghost" size="icon" aria-label="Edit device" onClick={() => openForm(d)}>
                    <PencilIcon />
                  </Button>
                  <Button variant="ghost" size="icon" aria-label="Delete device" onClick={() => setRemoving(d)}>
                    <Trash2Icon className="text-red-600" />
                  </Button>
                </div>
              </section>
            )
          })}
        </div>
      )}

      <Dialog open={formOpen} onOpenChange={setFormOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editingDevice ? 'Edit Device' : 'Add Fingerprint Device'}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1">
              <Label htmlFor="device-ip">IP Address *</Label>
              <Input id="device-ip" autoFocus placeholder="192.168.1.201" value={form.ip} onChange={(e) => setForm({ ...form, ip: e.target.value })} />
            </div>
            <div className="space-y-1">
              <Label htmlFor="device-port">Port</Label>
              <Input
                id="device-port"
                type="number"
                min={1}
                max={65535}
                value={form.port}
                onChange={(e) => setForm({ ...form, port: e.target.value })}
              />
            </div>
            <div className="space-y-1">
              <Label htmlFor="device-model">Device Model</Label>
              <Input
                id="device-model"
                placeholder="e.g. ZKTeco K40, ZKTeco F22"
                value={form.deviceModel}
                onChange={(e) => setForm({ ...form, deviceModel: e.target.value })}
              />
            </div>
            <div className="space-y-1">
              <Label htmlFor="device-serial">Serial Number</Label>
              <Input
                id="device-serial"
                placeholder="Optional — from device settings"
                value={form.serialNumber}
                onChange={(e) => setForm({ ...form, serialNumber: e.target.value })}
              />
            </div>
            <div className="space-y-1">
              <Label htmlFor="device-password">Admin Password</Label>
              <PasswordInput
                id="device-password"
                placeholder="Leave blank if not set"
                autoComplete="new-password"
                value={form.adminPassword}
                onChange={(e) => setForm({ ...form, adminPassword: e.target.value })}
              />
            </div>
            <CheckLine result={formCheck} />
          </div>
          <DialogFooter className="sm:justify-between">
            <Button variant="outline" disabled={!form.ip.trim() || formTesting} onClick={() => void testForm()}>
              {formTesting ? <Loader2Icon className="animate-spin" /> : <WifiIcon />}
              Test Connection
            </Button>
            <div className="flex gap-2">
              <Button variant="outline" onClick={() => setFormOpen(false)}>
                Cancel
              </Button>
              <Button disabled={!form.ip.trim() || saving} onClick={() => void saveForm()}>
                {saving ? 'Saving...' : editingDevice ? 'Save Changes' : 'Add Device'}
              </Button>
            </div>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={!!synced} onOpenChange={(open) => !open && setSynced(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Sync Complete</DialogTitle>
          </DialogHeader>
          {synced && (
            <div className="space-y-3">
              <p className="text-sm text-muted-foreground">{deviceLabel(synced.device)}</p>
              <div className="grid grid-cols-3 gap-2 text-center">
                {(
                  [
                    ['Records pulled', synced.result.pulled],
                    ['New punches', synced.result.newPunches],
                    ['Attendance rows', synced.result.attendanceWritten],
                  ] as const
                ).map(([label, value]) => (
                  <div key={label} className="rounded-md border p-2">
                    <p className="text-xl font-semibold">{value}</p>
                    <p className="text-xs text-muted-foreground">{label}</p>
                  </div>
                ))}
              </div>
              {synced.result.errors.length > 0 && (
                <div className="rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:bg-red-950/40">
                  <p className="font-medium">Errors:</p>
                  <ul className="list-disc pl-5">
                    {synced.result.errors.map((e, i) => (
                      <li key={i}>{e}</li>
                    ))}
                  </ul>
                </div>
              )}
            </div>
          )}
          <DialogFooter>
            <Button onClick={() => setSynced(null)}>Done</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmRemove()}
        loading={removeBusy}
        title="Delete Device"
        description={
          (
            <>
              Delete device <strong>{removing ? `${removing.ip}:${removing.port}` : ''}</strong>? All staff mappings and punch logs for this
              device will also be removed.
            </>
          )
        }
      />

      {mappingDevice && <MappingsDialog device={mappingDevice} onClose={() => setMappingDevice(null)} />}
    </div>
  )
}

function MappingsDialog({ device, onClose }: { device: FingerprintDevice; onClose: () => void }) {
  const base = `/admin/fingerprint-devices/${encodeURIComponent(device.id)}`
  const [mappings, setMappings] = React.useState<Mapping[]>([])
  const [loading, setLoading] = React.useState(true)
  const [staff, setStaff] = React.useState<StaffOption[]>([])
  const [users, setUsers] = React.useState<DeviceUser[] | null>(null)
  const [usersLoading, setUsersLoading] = React.useState(false)
  const [adding, setAdding] = React.useState(false)
  const [draft, setDraft] = React.useState({ machineUserId: '', staffId: '' })
  const [saving, setSaving] = React.useState(false)
  const [removing, setRemoving] = React.useState<Mapping | null>(null)
  const [removeBusy, setRemoveBusy] = React.useState(false)

  const loadMappings = React.useCallback(async () => {
    const data = await getData<Mapping[]>(`${base}/mappings`)
    if (data) setMappings(data)
    setLoading(false)
  }, [base])

  React.useEffect(() => {
    void loadMappings()
    void getData<StaffOption[]>('/admin/staff').then((data) => data && setStaff(data))
  }, [loadMappings])

  const loadUsers = async () => {
    setUsersLoading(true)
    const data = await getData<DeviceUser[]>(`${base}/users`)
    setUsers(data ?? [])
    setUsersLoading(false)
  }

  const saveMapping = async () => {
    setSaving(true)
    try {
      const res = await apiFetch(`${base}/mappings`, {
        method: 'POST',
        body: JSON.stringify({ machineUserId: draft.machineUserId.trim(), staffId: draft.staffId }),
      })
      if (res.ok) {
        toast.success('Mapping added')
        setAdding(false)
        void loadMappings()
      } else toast.error(errorMessage(await readBody(res), 'Failed to add mapping'))
    } catch {
      toast.error('Failed to add mapping')
    } finally {
      setSaving(false)
    }
  }

  const confirmRemove = async () => {
    if (!removing) return
    setRemoveBusy(true)
    try {
      const res = await apiFetch(`${base}/mappings/${encodeURIComponent(removing.id)}`, { method: 'DELETE' })
      if (!res.ok) throw new Error()
      toast.success('Mapping removed')
      setRemoving(null)
      void loadMappings()
    } catch {
      toast.error('Failed to remove mapping')
    } finally {
      setRemoveBusy(false)
    }
  }

  return (
    <>
      <Dialog open onOpenChange={(open) => !open && onClose()}>
        <DialogContent className="sm:max-w-2xl">
          <DialogHeader>
            <DialogTitle>Staff Mappings — {device.ip}:{device.port}</DialogTitle>
          </DialogHeader>
          <div className="space-y-4">
            <p className="text-sm text-muted-foreground">
              Map each machine user ID (from the fingerprint device) to a staff member so synced punches are correctly attributed.
            </p>
            <div className="flex flex-wrap gap-2">
              <Button variant="outline" size="sm" disabled={usersLoading} onClick={() => void loadUsers()}>
                {usersLoading ? <Loader2Icon className="animate-spin" /> : <UsersIcon />}
                Load Device Users
              </Button>
              <Button size="sm" onClick={() => (setDraft({ machineUserId: '', staffId: '' }), setAdding(true))}>
                <PlusIcon />
                Add Mapping
              </Button>
            </div>
            {users && (
              <div className="space-y-2">
                <p className="text-sm font-medium">Device Users ({users.length})</p>
                {users.length === 0 ? (
                  <p className="text-sm text-muted-foreground">No users enrolled on this device yet.</p>
                ) : (
                  <div className="flex flex-wrap gap-2">
                    {users.map((u) => (
                      <span key={u.userId} className="rounded-full bg-muted px-2 py-0.5 text-xs">
                        #{u.userId} — {u.name}
                      </span>
                    ))}
                  </div>
                )}
              </div>
            )}
            <Table>
              <TableHeader>
                <TableRow>
                  <TableHead>Machine ID</TableHead>
                  <TableHead>Staff</TableHead>
                  <TableHead className="w-12" />
                </TableRow>
              </TableHeader>
              <TableBody>
                {loading ? (
                  [0, 1, 2].map((i) => (
                    <TableRow key={i}>
                      <TableCell colSpan={3}>
                        <div className="h-4 animate-pulse rounded bg-muted" />
                      </TableCell>
                    </TableRow>
                  ))
                ) : mappings.length === 0 ? (
                  <TableRow>
                    <TableCell colSpan={3} className="text-center text-muted-foreground">
                      No mappings yet. Add one to link device users to staff.
                    </TableCell>
                  </TableRow>
                ) : (
                  mappings.map((m) => (
                    <TableRow key={m.id}>
                      <TableCell>#{m.machineUserId}</TableCell>
                      <TableCell>
                        <p className="font-medium">{m.staffName}</p>
                        <p className="text-xs text-muted-foreground">{m.staffEmail}</p>
                      </TableCell>
                      <TableCell>
                        <Button variant="ghost" size="icon" aria-label={`Remove mapping #${m.machineUserId}`} onClick={() => setRemoving(m)}>
                          <Trash2Icon className="text-red-600" />
                        </Button>
                      </TableCell>
                    </TableRow>
                  ))
                )}
              </TableBody>
            </Table>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={onClose}>
              Close
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={adding} onOpenChange={setAdding}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Staff Mapping</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1">
              <Label htmlFor="mapping-machine">Machine User ID *</Label>
              {users ? (
                <Select value={draft.machineUserId} onValueChange={(v) => setDraft({ ...draft, machineUserId: v })}>
                  <SelectTrigger id="mapping-machine" aria-label="Machine User ID *">
                    <SelectValue placeholder="Select device user" />
                  </SelectTrigger>
                  <SelectContent>
                    {users.map((u) => (
                      <SelectItem key={u.userId} value={u.userId}>
                        #{u.userId} — {u.name}
                      </SelectItem>
                    ))}
                  </SelectContent>
                </Select>
              ) : (
                <>
                  <Input
                    id="mapping-machine"
                    placeholder="Enter machine user ID (e.g. 1, 2, 3…)"
                    value={draft.machineUserId}
                    onChange={(e) => setDraft({ ...draft, machineUserId: e.target.value })}
                  />
                  <p className="text-xs text-muted-foreground">Load device users above to pick from a dropdown instead.</p>
                </>
              )}
            </div>
            <div className="space-y-1">
              <Label htmlFor="mapping-staff">Staff Member *</Label>
              <Select value={draft.staffId} onValueChange={(v) => setDraft({ ...draft, staffId: v })}>
                <SelectTrigger id="mapping-staff" aria-label="Staff Member *">
                  <SelectValue placeholder="Select staff member" />
                </SelectTrigger>
                <SelectContent>
                  {staff.map((s) => (
                    <SelectItem key={s.id} value={s.id}>
                      {s.fullName} — {s.email}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
          </div>
          <DialogFooter>
            <Button disabled={saving || !draft.machineUserId.trim() || !draft.staffId} onClick={() => void saveMapping()}>
              {saving ? 'Saving…' : 'Save Mapping'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmRemove()}
        loading={removeBusy}
        title="Remove Mapping"
        confirmLabel="Remove"
        description={
          (
            <>
              Remove the mapping for machine user <strong>#{removing?.machineUserId}</strong> → <strong>{removing?.staffName}</strong>? Future
              syncs will ignore this device user until re-mapped.
            </>
          )
        }
      />
    </>
  )
}
