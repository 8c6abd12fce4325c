// "/admin/manufacturers": manufacturers on the left, the devices of the selected one on the right.
import { useCallback, useEffect, useRef, useState } from 'react'
import { Plus } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { SearchInput } from '@ui/search-input'
import { cn } from '@ui/utils'
import { counted, deviceBody, manufacturerBody, type DeviceForm, type ManufacturerForm } from './forms'
import {
  clearDevices,
  createDevice,
  createManufacturer,
  deleteDevice,
  deleteManufacturer,
  fetchDevices,
  fetchManufacturers,
  selectManufacturers,
  updateDevice,
  updateManufacturer,
} from './manufacturersSlice'
import { InPageCheck, PageFrame } from './PageFrame'
import { EditDeleteButtons } from '@ui/row-actions'
import { toastOutcome } from './requests'
import type { Device, Manufacturer } from './types'

const emptyMaker: ManufacturerForm = { name: '', phone: '' }
const emptyDevice: DeviceForm = { name: '', model: '', deviceType: '' }

function ManufacturersContent() {
  const dispatch = useAppDispatch()
  const { items, loading, devices, devicesLoading, actionLoading } = useAppSelector(selectManufacturers)
  const [search, setSearch] = useState('')
  const [selected, setSelected] = useState<Manufacturer | null>(null)
  const [makerOpen, setMakerOpen] = useState(false)
  const [editingMaker, setEditingMaker] = useState<Manufacturer | null>(null)
  const [makerForm, setMakerForm] = useState<ManufacturerForm>(emptyMaker)
  const [deletingMaker, setDeletingMaker] = useState<Manufacturer | null>(null)
  const [deviceOpen, setDeviceOpen] = useState(false)
  const [editingDevice, setEditingDevice] = useState<Device | null>(null)
  const [deviceForm, setDeviceForm] = useState<DeviceForm>(emptyDevice)
  const [deletingDevice, setDeletingDevice] = useState<Device | null>(null)

  const searchRef = useRef(search)
  searchRef.current = search
  const reload = useCallback(() => dispatch(fetchManufacturers(searchRef.current || undefined)), [dispatch])
  useEffect(() => {
    void dispatch(fetchManufacturers(search || undefined))
  }, [dispatch, search])

  const select = (maker: Manufacturer) => {
    setSelected(maker)
    void dispatch(fetchDevices(maker.id))
  }

  const openAddMaker = () => {
    setEditingMaker(null)
    setMakerForm(emptyMaker)
    setMakerOpen(true)
  }
  const openEditMaker = (maker: Manufacturer) => {
    setEditingMaker(maker)
    setMakerForm({ name: maker.name, phone: maker.phone ?? '' })
    setMakerOpen(true)
  }
  const saveMaker = async () => {
    if (!isValidPhone(makerForm.phone)) {
      toast.error('Please enter a valid phone number')
      return
    }
    if (!makerForm.name.trim()) return
    const body = manufacturerBody(makerForm, editingMaker)
    const result = editingMaker
      ? await dispatch(updateManufacturer({ id: editingMaker.id, ...body }))
      : await dispatch(createManufacturer(body))
    if (toastOutcome(result, editingMaker ? 'Manufacturer updated' : 'Manufacturer added', 'Failed to save manufacturer')) {
      setMakerOpen(false)
      void reload()
    }
  }
  const confirmDeleteMaker = async () => {
    if (!deletingMaker) return
    const result = await dispatch(deleteManufacturer(deletingMaker.id))
    if (toastOutcome(result, 'Manufacturer deleted', 'Failed to delete manufacturer')) {
      if (selected && selected.id === deletingMaker.id) {
        setSelected(null)
        dispatch(clearDevices())
      }
      setDeletingMaker(null)
      void reload()
    }
  }

  const openAddDevice = () => {
    setEditingDevice(null)
    setDeviceForm(emptyDevice)
    setDeviceOpen(true)
  }
  const openEditDevice = (device: Device) => {
    setEditingDevice(device)
    setDeviceForm({ name: device.name, model: device.model ?? '', deviceType: device.deviceType ?? '' })
    setDeviceOpen(true)
  }
  const saveDevice = async () => {
    if (!selected || !deviceForm.name.trim()) return
    const body = deviceBody(deviceForm)
    const result = editingDevice
      ? await dispatch(updateDevice({ id: editingDevice.id, ...body }))
      : await dispatch(createDevice({ mfrId: selected.id, name: body.name ?? '', model: body.model, deviceType: body.deviceType }))
    if (toastOutcome(result, editingDevice ? 'Device updated' : 'Device added', 'Failed to save device')) {
      setDeviceOpen(false)
      void dispatch(fetchDevices(selected.id))
    }
  }
  const confirmDeleteDevice = async () => {
    if (!deletingDevice || !selected) return
    const result = await dispatch(deleteDevice(deletingDevice.id))
    if (toastOutcome(result, 'Device deleted', 'Failed to delete device')) {
      setDeletingDevice(null)
      void dispatch(fetchDevices(selected.id))
    }
  }

  const deviceColumns: DataTableColumn<Device>[] = [
    { header: 'Device Name', render: (d) => <span className="font-medium">{d.name}</span> },
    { header: 'Model', render: (d) => d.model || '—' },
    { header: 'Type', render: (d) => d.deviceType || '—' },
    {
      header: 'Actions',
      render: (d) => <EditDeleteButtons name={d.name} onEdit={() => openEditDevice(d)} onDelete={() => setDeletingDevice(d)} />,
    },
  ]

  const phoneValid = isValidPhone(makerForm.phone)
  // The selected manufacturer as last listed, so that a rename shows in the devices pane.
  const shown = selected ? (items.find((m) => m.id === selected.id) ?? selected) : null

  return (
    <PageFrame
      title="Manufacturers & Devices"
      description="Manage manufacturers and their device models"
      addLabel="Add Manufacturer"
      onAdd={openAddMaker}
    >
      <div className="grid gap-6 lg:grid-cols-5">
        <section className="space-y-3 rounded-lg border border-border bg-card p-4 lg:col-span-2" aria-label="Manufacturers">
          <SearchInput placeholder="Search manufacturers..." onSearch={setSearch} />
          {loading && items.length === 0 ? (
            Array.from({ length: 4 }, (_, i) => <div key={i} className="h-12 animate-pulse rounded-md bg-muted" />)
          ) : items.length === 0 ? (
            <p className="py-8 text-center text-sm text-muted-foreground">No manufacturers yet</p>
          ) : (
            <ul className="space-y-1">
              {items.map((maker) => {
                const active = selected?.id === maker.id
                return (
                  <li
                    key={maker.id}
                    className={cn(
                      'flex items-center gap-2 rounded-md border px-3 py-2',
                      active ? 'border-blue-300 bg-blue-50 dark:border-blue-800 dark:bg-blue-950/40' : 'border-transparent hover:bg-muted/60',
                    )}
                  >
                    <button
                      type="button"
                      aria-pressed={active}
                      className="min-w-0 flex-1 text-left"
                      onClick={() => select(maker)}
                    >
                      <span className="block truncate font-medium">{maker.name}</span>
                      {maker.phone && <span className="block text-xs text-muted-foreground">{maker.phone}</span>}
                    </button>
                    <EditDeleteButtons name={maker.name} onEdit={() => openEditMaker(maker)} onDelete={() => setDeletingMaker(maker)} />
                  </li>
                )
              })}
            </ul>
          )}
        </section>

        <section className="rounded-lg border border-border bg-card p-4 lg:col-span-3" aria-label="Devices">
          {shown ? (
            <div className="space-y-3">
              <div className="flex items-center justify-between gap-3">
                <div>
                  <h2 className="text-lg font-semibold">{shown.name} — Devices</h2>
                  <p className="text-sm text-muted-foreground">{counted(devices.length, 'device')}</p>
                </div>
                <Button size="sm" onClick={openAddDevice}>
                  <Plus aria-hidden /> Add Device
                </Button>
              </div>
              <DataTable
                columns={deviceColumns}
                data={devices}
                loading={devicesLoading}
                skeletonRows={4}
                emptyMessage={`No devices yet for ${shown.name}`}
                keyExtractor={(d) => d.id}
              />
            </div>
          ) : (
            <div className="py-12 text-center">
              <h2 className="text-lg font-semibold">Select a manufacturer</h2>
              <p className="mt-1 text-sm text-muted-foreground">Select a manufacturer to view its devices</p>
            </div>
          )}
        </section>
      </div>

      <Dialog open={makerOpen} onOpenChange={setMakerOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editingMaker ? 'Edit Manufacturer' : 'Add Manufacturer'}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="maker-name">Name *</Label>
              <Input
                id="maker-name"
                placeholder="Manufacturer name"
                value={makerForm.name}
                onChange={(e) => setMakerForm({ ...makerForm, name: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label>Phone</Label>
              <PhoneInput value={makerForm.phone} onChange={(phone) => setMakerForm({ ...makerForm, phone })} />
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setMakerOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!phoneValid || !makerForm.name.trim() || actionLoading} onClick={saveMaker}>
              {actionLoading ? 'Saving…' : editingMaker ? 'Save Changes' : 'Add'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={deviceOpen} onOpenChange={setDeviceOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editingDevice ? 'Edit Device' : `Add Device — ${shown?.name ?? ''}`}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="device-name">Device Name *</Label>
              <Input
                id="device-name"
                placeholder="e.g. iPhone 14"
                value={deviceForm.name}
                onChange={(e) => setDeviceForm({ ...deviceForm, name: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="device-model">Model</Label>
              <Input
                id="device-model"
                placeholder="e.g. A2649"
                value={deviceForm.model}
                onChange={(e) => setDeviceForm({ ...deviceForm, model: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="device-type">Type</Label>
              <Input
                id="device-type"
                placeholder="e.g. Smartphone"
                value={deviceForm.deviceType}
                onChange={(e) => setDeviceForm({ ...deviceForm, deviceType: e.target.value })}
              />
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setDeviceOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!deviceForm.name.trim() || actionLoading} onClick={saveDevice}>
              {actionLoading ? 'Saving…' : editingDevice ? 'Save Changes' : 'Add Device'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={deletingMaker !== null}
        onOpenChange={(open) => !open && setDeletingMaker(null)}
        onConfirm={confirmDeleteMaker}
        loading={actionLoading}
        title="Delete Manufacturer"
        description={`Delete ${deletingMaker?.name ?? ''} and all its devices? This cannot be undone.`}
      />
      <DeleteDialog
        open={deletingDevice !== null}
        onOpenChange={(open) => !open && setDeletingDevice(null)}
        onConfirm={confirmDeleteDevice}
        loading={actionLoading}
        title="Delete Device"
        description={`Delete ${deletingDevice?.name ?? ''}? This cannot be undone.`}
      />
    </PageFrame>
  )
}

export default function ManufacturersPage() {
  return (
    <InPageCheck code="manage_manufacturers">
      <ManufacturersContent />
    </InPageCheck>
  )
}
