// "Medicines": the factory's catalogue on the left, the chosen medicine's batches on the right.
import { useCallback, useEffect, useState } from 'react'
import { Pencil, Plus, Trash2 } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { SearchInput } from '@ui/search-input'
import { cn } from '@ui/utils'
import { addBatch, deleteBatch, deleteMedicine, listBatches, listMedicines, saveMedicine } from './supplyApi'
import {
  batchBody,
  batchReady,
  day,
  emptyBatchForm,
  emptyMedicineForm,
  matchesMedicine,
  medicineBody,
  medicineForm,
  stockClass,
  type BatchForm,
  type Medicine,
  type MedicineBatch,
  type MedicineForm,
} from './supplyRules'

function MedicineDialog({
  editing,
  open,
  onOpenChange,
  onSaved,
}: {
  editing: Medicine | null
  open: boolean
  onOpenChange: (open: boolean) => void
  onSaved: () => void
}) {
  const [form, setForm] = useState<MedicineForm>(emptyMedicineForm)
  const [busy, setBusy] = useState(false)
  useEffect(() => {
    if (open) setForm(editing ? medicineForm(editing) : emptyMedicineForm)
  }, [open, editing])
  const set = (key: keyof MedicineForm) => (e: React.ChangeEvent<HTMLInputElement>) => setForm({ ...form, [key]: e.target.value })
  const submit = async () => {
    setBusy(true)
    const saved = await saveMedicine(editing?.id ?? null, medicineBody(form))
    setBusy(false)
    if (!saved) return
    onOpenChange(false)
    onSaved()
  }
  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title={editing ? 'Edit Medicine' : 'Add Medicine'}
      busy={busy}
      submitLabel={editing ? 'Save Changes' : 'Add Medicine'}
      busyLabel="Saving..."
      ready={form.name.trim() !== ''}
      onSubmit={submit}
    >
      <div className="grid gap-3">
        <Field id="medicine-name" label="Name *">
          <Input id="medicine-name" value={form.name} onChange={set('name')} />
        </Field>
        <Field id="medicine-composition" label="Composition">
          <Input id="medicine-composition" placeholder="e.g. Paracetamol 500mg" value={form.composition} onChange={set('composition')} />
        </Field>
        <Field id="medicine-manufacturer" label="Manufacturer">
          <Input id="medicine-manufacturer" value={form.manufacturer} onChange={set('manufacturer')} />
        </Field>
        <div className="grid grid-cols-3 gap-3">
          <Field id="medicine-price" label="Price *">
            <Input id="medicine-price" type="number" min="0" step="0.01" value={form.price} onChange={set('price')} />
          </Field>
          <Field id="medicine-stock" label="Initial Stock">
            <Input id="medicine-stock" type="number" min="0" step="1" value={form.stock} onChange={set('stock')} />
          </Field>
          <Field id="medicine-threshold" label="Low Stock Alert">
            <Input id="medicine-threshold" type="number" min="0" step="1" placeholder="Optional" value={form.lowStockThreshold} onChange={set('lowStockThreshold')} />
          </Field>
        </div>
      </div>
    </FormDialog>
  )
}

function BatchDialog({
  medicine,
  open,
  onOpenChange,
  onSaved,
}: {
  medicine: Medicine
  open: boolean
  onOpenChange: (open: boolean) => void
  onSaved: () => void
}) {
  const [form, setForm] = useState<BatchForm>(emptyBatchForm)
  const [busy, setBusy] = useState(false)
  useEffect(() => {
    if (open) setForm(emptyBatchForm)
  }, [open])
  const set = (key: keyof BatchForm) => (e: React.ChangeEvent<HTMLInputElement>) => setForm({ ...form, [key]: e.target.value })
  const submit = async () => {
    setBusy(true)
    const saved = await addBatch(medicine.id, batchBody(form))
    setBusy(false)
    if (!saved) return
    onOpenChange(false)
    onSaved()
  }
  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title={`Add Batch — ${medicine.name}`}
      busy={busy}
      submitLabel="Add Batch"
      busyLabel="Saving..."
      ready={batchReady(form)}
      onSubmit={submit}
    >
      <div className="grid gap-3">
        <Field id="batch-number" label="Batch Number *">
          <Input id="batch-number" placeholder="e.g. B2024-001" value={form.batchNumber} onChange={set('batchNumber')} />
        </Field>
        <div className="grid grid-cols-2 gap-3">
          <Field id="batch-made" label="Manufacturing Date *">
            <Input id="batch-made" type="date" value={form.manufacturingDate} onChange={set('manufacturingDate')} />
          </Field>
          <Field id="batch-expiry" label="Expiry Date *">
            <Input id="batch-expiry" type="date" value={form.expiryDate} onChange={set('expiryDate')} />
          </Field>
        </div>
        <Field id="batch-quantity" label="Quantity *">
          <Input id="batch-quantity" type="number" min="1" step="1" value={form.quantity} onChange={set('quantity')} />
        </Field>
      </div>
    </FormDialog>
  )
}

export default function MedicinesPage() {
  const { symbol } = useCurrency()
  const [medicines, setMedicines] = useState<Medicine[]>([])
  const [loading, setLoading] = useState(true)
  const [search, setSearch] = useState('')
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [batches, setBatches] = useState<MedicineBatch[]>([])
  const [batchesLoading, setBatchesLoading] = useState(false)
  const [dialog, setDialog] = useState<{ open: boolean; editing: Medicine | null }>({ open: false, editing: null })
  const [batchOpen, setBatchOpen] = useState(false)
  const [removing, setRemoving] = useState<Medicine | null>(null)
  const [deleting, setDeleting] = useState(false)

  const loadMedicines = useCallback(async () => {
    const r = await listMedicines()
    if (r.ok) setMedicines(Array.isArray(r.data) ? r.data : [])
    setLoading(false)
  }, [])
  const loadBatches = useCallback(async (medicineId: string) => {
    setBatchesLoading(true)
    const r = await listBatches(medicineId)
    if (r.ok) setBatches(Array.isArray(r.data) ? r.data : [])
    setBatchesLoading(false)
  }, [])
  useEffect(() => {
    void loadMedicines()
  }, [loadMedicines])

  const selected = medicines.find((m) => m.id === selectedId) ?? null
  const shown = medicines.filter((m) => matchesMedicine(m, search))

  const choose = (m: Medicine) => {
    setSelectedId(m.id)
    setBatches([])
    void loadBatches(m.id)
  }
  // The server keeps the stock: both lists are read again.
  const batchesChanged = () => {
    if (selectedId) void loadBatches(selectedId)
    void loadMedicines()
  }
  const removeBatch = async (b: MedicineBatch) => {
    if (!window.confirm('Delete this batch?')) return
    if (await deleteBatch(b.id)) batchesChanged()
  }
  const removeMedicine = async () => {
    if (!removing) return
    setDeleting(true)
    const done = await deleteMedicine(removing.id)
    setDeleting(false)
    if (!done) return
    if (removing.id === selectedId) {
      setSelectedId(null)
      setBatches([])
    }
    setRemoving(null)
    void loadMedicines()
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Medicines"
        line="Manage your medicine catalog and batch inventory"
        action={
          <Button onClick={() => setDialog({ open: true, editing: null })}>
            <Plus /> Add Medicine
          </Button>
        }
      />
      <div className="grid gap-6 lg:grid-cols-2">
        <section className="space-y-3 rounded-lg border border-border bg-card p-4" aria-label="Medicine list">
          <SearchInput placeholder="Search medicines..." delay={200} onSearch={setSearch} />
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading...</p>
          ) : shown.length === 0 ? (
            <p className="text-sm text-muted-foreground">No medicines found</p>
          ) : (
            <ul className="space-y-2">
              {shown.map((m) => (
                <li
                  key={m.id}
                  aria-label={m.name}
                  aria-selected={m.id === selectedId}
                  className={cn(
                    'flex cursor-pointer items-center justify-between gap-3 rounded-md border p-3',
                    m.id === selectedId ? 'border-blue-500 bg-blue-50 dark:bg-blue-950/40' : 'border-border hover:bg-muted/50',
                  )}
                  onClick={() => choose(m)}
                >
                  <div className="min-w-0">
                    <p className="font-medium text-foreground">{m.name}</p>
                    <p className="text-sm text-muted-foreground">
                      {m.manufacturer || '—'}
                      {' · Stock: '}
                      <span data-testid="stock" className={stockClass(m.stock, m.lowStockThreshold)}>
                        {m.stock}
                      </span>
                    </p>
                  </div>
                  <div className="flex items-center gap-1">
                    <span className="mr-2 font-semibold text-foreground">{`${symbol}${m.price}`}</span>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Edit ${m.name}`}
                      onClick={(e) => {
                        e.stopPropagation()
                        setDialog({ open: true, editing: m })
                      }}
                    >
                      <Pencil className="size-4" />
                    </Button>
                    <Button
                      variant="ghost"
                      size="icon"
                      aria-label={`Delete ${m.name}`}
                      onClick={(e) => {
                        e.stopPropagation()
                        setRemoving(m)
                      }}
                    >
                      <Trash2 className="size-4 text-red-600" />
                    </Button>
                  </div>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="space-y-3 rounded-lg border border-border bg-card p-4" aria-label="Batches">
          {!selected ? (
            <p className="text-sm text-muted-foreground">Select a medicine to view batches</p>
          ) : (
            <>
              <div className="flex items-start justify-between gap-3">
                <div>
                  <h2 className="font-semibold text-foreground">{selected.name} — Batches</h2>
                  <p className="text-sm text-muted-foreground">Total stock: {selected.stock}</p>
                </div>
                <Button size="sm" onClick={() => setBatchOpen(true)}>
                  <Plus /> Add Batch
                </Button>
              </div>
              {batchesLoading ? (
                <p className="text-sm text-muted-foreground">Loading...</p>
              ) : batches.length === 0 ? (
                <p className="text-sm text-muted-foreground">No batches yet</p>
              ) : (
                <ul className="space-y-2">
                  {batches.map((b) => (
                    <li
                      key={b.id}
                      aria-label={b.batchNumber}
                      className={cn(
                        'flex items-center justify-between gap-3 rounded-md border p-3',
                        b.isExpired ? 'border-red-300 bg-red-50 dark:bg-red-950/40' : 'border-border',
                      )}
                    >
                      <div>
                        <p className="font-medium text-foreground">
                          {b.batchNumber}
                          {b.isExpired && <span className="ml-2 text-xs font-bold text-red-600">EXPIRED</span>}
                        </p>
                        <p className="text-sm text-muted-foreground">
                          Mfg: {day(b.manufacturingDate)} · Exp: {day(b.expiryDate)}
                        </p>
                        <p className="text-sm text-muted-foreground">
                          Remaining: {b.remainingQty} / {b.quantity}
                        </p>
                      </div>
                      <Button variant="ghost" size="icon" aria-label={`Delete batch ${b.batchNumber}`} onClick={() => removeBatch(b)}>
                        <Trash2 className="size-4 text-red-600" />
                      </Button>
                    </li>
                  ))}
                </ul>
              )}
            </>
          )}
        </section>
      </div>
      <MedicineDialog
        open={dialog.open}
        editing={dialog.editing}
        onOpenChange={(open) => setDialog((d) => ({ ...d, open }))}
        onSaved={loadMedicines}
      />
      {selected && <BatchDialog medicine={selected} open={batchOpen} onOpenChange={setBatchOpen} onSaved={batchesChanged} />}
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={removeMedicine}
        loading={deleting}
        title="Delete Medicine"
        description={`Are you sure you want to delete ${removing?.name ?? ''}? This action cannot be undone.`}
      />
    </div>
  )
}
