// The entry tab of a recurring project that keeps call-center or category entries: the table of the
// period's entries with paging, the add and edit dialog, the delete question, and with
// "access_bulk_operations" the template and the import. Every change reloads the page's P&L.
import * as React from 'react'
import { FileDownIcon, PlusIcon, UploadIcon } from 'lucide-react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import type { UsdRates } from '@core/currency/currencyRules'
import { useAppDispatch, useAppSelector } from '@core/store'
import { pageSizeOptions } from '@ui/constants'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { localDateText } from '@ui/period'
import {
  ACCEPTED_EXTENSIONS,
  downloadWorkbook,
  issuesText,
  leftOutText,
  mappedRows,
  readBytes,
  readSheetRecords,
  templateWorkbook,
  UNREADABLE_FILE_ISSUE,
  type ReadContext,
} from '@ui/spreadsheet-import'
import { TablePagination } from '@ui/table-pagination'
import { Textarea } from '@ui/textarea'
import { ClosedGuard, currencyCodes, RowButtons, selectClasses } from '../entryForm'
import type { ProjectCategory } from '../projectCategories'
import { formatEntryMoney, type PeriodEntries } from '../projectPl'
import {
  bulkImportCallCenterEntries,
  bulkImportCategoryEntries,
  createCallCenterEntry,
  createCategoryEntry,
  deleteCallCenterEntry,
  deleteCategoryEntry,
  selectProjectsActionLoading,
  updateCallCenterEntry,
  updateCategoryEntry,
  type CallCenterEntry,
  type CategoryEntry,
  type Project,
} from '../projectsSlice'
import {
  callCenterBody,
  callCenterCounts,
  callCenterForm,
  callCenterImportRow,
  callCenterTemplate,
  categoryBody,
  categoryForm,
  categoryImportRow,
  categoryStatuses,
  categoryTemplate,
  minutesText,
  type CallCenterForm,
  type CategoryForm,
  type Template,
} from './entryRules'

export interface EntriesTabProps {
  project: Project
  category: ProjectCategory
  entries: PeriodEntries
  closed: boolean
  canImport: boolean
  businessCurrency: string
  rates: UsdRates | null | undefined
  reload: () => void
}

type Settled = { meta: { requestStatus: string }; payload?: unknown }

const dash = (v: unknown) => (v === null || v === undefined || v === '' ? '—' : String(v))

/** One page of the rows, with the page kept inside the range as the rows change. */
function usePaged<T>(rows: T[]) {
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(50)
  const totalPages = Math.max(1, Math.ceil(rows.length / limit))
  const current = Math.min(page, totalPages)
  const pager = (
    <TablePagination
      page={current}
      totalPages={totalPages}
      onPageChange={setPage}
      limit={limit}
      onLimitChange={(v) => {
        setLimit(Number(v))
        setPage(1)
      }}
      pageSizeOptions={pageSizeOptions}
    />
  )
  return { shown: rows.slice((current - 1) * limit, current * limit), pager }
}

/** Heading, template, import and add buttons over the table. */
function TabHead(props: {
  heading: string
  template: Template
  canImport: boolean
  closed: boolean
  importing: boolean
  onImport: (file: File) => Promise<void>
  onAdd: () => void
}) {
  const input = React.useRef<HTMLInputElement>(null)
  const download = () => {
    const t = props.template
    downloadWorkbook(templateWorkbook(t.sheet, t.headers, [t.sample]), t.file)
  }
  const picked = async (e: React.ChangeEvent<HTMLInputElement>) => {
    const target = e.target
    const file = target.files?.[0]
    try {
      if (file) await props.onImport(file)
    } finally {
      target.value = ''
    }
  }
  return (
    <div className="flex flex-wrap items-center justify-between gap-2">
      <h3 className="text-base font-semibold">{props.heading}</h3>
      <div className="flex flex-wrap gap-2">
        {props.canImport && (
          <>
            <Button size="sm" variant="outline" onClick={download}>
              <FileDownIcon aria-hidden="true" /> Template
            </Button>
            <input
              ref={input}
              type="file"
              accept={ACCEPTED_EXTENSIONS.join(',')}
              className="sr-only"
              aria-label="Import file"
              onChange={(e) => void picked(e)}
            />
            <ClosedGuard closed={props.closed}>
              <Button size="sm" variant="outline" disabled={props.closed || props.importing} onClick={() => input.current?.click()}>
                <UploadIcon aria-hidden="true" /> {props.importing ? 'Importing...' : 'Import'}
              </Button>
            </ClosedGuard>
          </>
        )}
        <ClosedGuard closed={props.closed}>
          <Button size="sm" disabled={props.closed} onClick={props.onAdd}>
            <PlusIcon aria-hidden="true" /> Add Entry
          </Button>
        </ClosedGuard>
      </div>
    </div>
  )
}

export default function EntriesTab(props: EntriesTabProps) {
  return props.category.entryTable === 'call_center' ? <CallCenterEntries {...props} /> : <CategoryEntries {...props} />
}

/** Saving, deleting and importing of one entry kind, each toasting its outcome and reloading. */
function useEntryActions(reload: () => void) {
  const dispatch = useAppDispatch()
  const [importing, setImporting] = React.useState(false)
  const save = async (request: Promise<Settled>, editing: boolean) => {
    const result = await request
    if (result.meta.requestStatus === 'rejected') {
      toastRefusal(editing ? 'Failed to update' : 'Failed to create', result.payload)
      return false
    }
    toast.success(editing ? 'Entry updated' : 'Entry added')
    reload()
    return true
  }
  const remove = async (request: Promise<Settled>) => {
    const result = await request
    if (result.meta.requestStatus === 'rejected') toastRefusal('Failed to delete', result.payload)
    else {
      toast.success('Entry deleted')
      reload()
    }
  }
  const importRows = async (
    file: File,
    toRow: (record: Record<string, unknown>, context: ReadContext) => Record<string, unknown> | null,
    send: (entries: Record<string, unknown>[]) => Promise<Settled>,
  ) => {
    setImporting(true)
    try {
      const sheet = readSheetRecords(await readBytes(file), file.name)
      const { rows, issues } = sheet ? mappedRows(sheet, toRow) : { rows: [], issues: [UNREADABLE_FILE_ISSUE] }
      const result = rows.length > 0 ? await send(rows) : null
      const described = issues.length > 0 ? { description: issuesText(issues), duration: 15_000 } : undefined
      if (!result || result.meta.requestStatus === 'rejected') {
        toast.error('Import failed', described)
        return
      }
      if (described) toast.warning(leftOutText(issues.length), described)
      toast.success(`${(result.payload as { imported?: number } | undefined)?.imported ?? rows.length} entries imported`)
      reload()
    } finally {
      setImporting(false)
    }
  }
  return { dispatch, importing, save, remove, importRows }
}

function CallCenterEntries({ project, entries, closed, canImport, businessCurrency, rates, reload }: EntriesTabProps) {
  const { dispatch, importing, save, remove, importRows } = useEntryActions(reload)
  const busy = useAppSelector(selectProjectsActionLoading)
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<CallCenterEntry | null>(null)
  const [form, setForm] = React.useState<CallCenterForm>(() => callCenterForm(null, localDateText(new Date())))
  const [removing, setRemoving] = React.useState<CallCenterEntry | null>(null)
  const { shown, pager } = usePaged(entries.callCenterEntries)
  const set = (key: keyof CallCenterForm, value: string) => setForm((f) => ({ ...f, [key]: value }))
  const projectId = project.id

  const openDialog = (entry: CallCenterEntry | null) => {
    setEditing(entry)
    setForm(callCenterForm(entry, localDateText(new Date())))
    setOpen(true)
  }
  const submit = async () => {
    const body = callCenterBody(form, editing !== null, businessCurrency, rates)
    const ok = await save(
      editing ? dispatch(updateCallCenterEntry({ projectId, entryId: editing.id, ...body })) : dispatch(createCallCenterEntry({ projectId, ...body })),
      editing !== null,
    )
    if (ok) setOpen(false)
  }
  const minutes = (key: keyof CallCenterEntry, header: string): DataTableColumn<CallCenterEntry> => ({
    header,
    render: (e) => <span className="tabular-nums">{minutesText(e[key])}</span>,
  })
  const columns: DataTableColumn<CallCenterEntry>[] = [
    { header: 'Date', render: (e) => (e.entryDate ?? '').slice(0, 10) },
    { header: 'Employee', render: (e) => e.employee?.fullName || '—' },
    { header: 'Calls', render: (e) => e.calls ?? 0 },
    { header: 'Sale', render: (e) => e.sale ?? 0 },
    minutes('talkMinutes', 'Talk'),
    minutes('pauseMinutes', 'Pause'),
    minutes('dispoMinutes', 'Dispo'),
    minutes('deadMinutes', 'Dead'),
    {
      header: 'Amount',
      render: (e) => (e.amount === null || e.amount === undefined || e.amount === '' ? '—' : formatEntryMoney(e.amount, e.currency, businessCurrency)),
    },
    {
      header: 'Actions',
      headerClassName: 'text-right',
      render: (e) => <RowButtons name={'entry of ' + (e.entryDate ?? '').slice(0, 10)} disabled={closed} onEdit={() => openDialog(e)} onDelete={() => setRemoving(e)} />,
    },
  ]
  const year = new Date().getFullYear()

  return (
    <div className="flex flex-col gap-3">
      <TabHead
        heading="Call Center Entries"
        template={callCenterTemplate(businessCurrency)}
        canImport={canImport}
        closed={closed}
        importing={importing}
        onAdd={() => openDialog(null)}
        onImport={(file) =>
          importRows(file, (r, context) => callCenterImportRow(r, year, context), (rows) => dispatch(bulkImportCallCenterEntries({ id: projectId, entries: rows })))
        }
      />
      <DataTable columns={columns} data={shown} keyExtractor={(e) => e.id} emptyMessage="No call center entries yet." />
      {pager}

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={editing ? 'Edit Entry' : 'Add Call Center Entry'}
        width="sm:max-w-lg"
        busy={busy}
        submitLabel={editing ? 'Save Changes' : 'Add Entry'}
        busyLabel="Saving..."
        ready={form.entryDate !== ''}
        onSubmit={() => void submit()}
      >
        <div className="grid grid-cols-2 gap-3">
          <Field id="cc-date" label="Date *">
            <Input id="cc-date" type="date" value={form.entryDate} onChange={(e) => set('entryDate', e.target.value)} />
          </Field>
          {callCenterCounts.map(([key, label]) => (
            <Field key={key} id={'cc-' + key} label={label}>
              <Input id={'cc-' + key} type="number" min="0" step="1" value={form[key]} onChange={(e) => set(key, e.target.value)} />
            </Field>
          ))}
          <Field id="cc-amount" label="Amount (optional)">
            <Input id="cc-amount" type="number" step="0.01" value={form.amount} onChange={(e) => set('amount', e.target.value)} />
          </Field>
          <Field id="cc-currency" label="Currency">
            <select id="cc-currency" className={selectClasses} value={form.currency} onChange={(e) => set('currency', e.target.value)}>
              <option value="">{businessCurrency + ' (default)'}</option>
              {currencyCodes
                .filter((c) => c !== businessCurrency)
                .map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
            </select>
          </Field>
          <div className="col-span-2">
            <Field id="cc-notes" label="Notes">
              <Textarea id="cc-notes" rows={2} placeholder="Optional" value={form.notes} onChange={(e) => set('notes', e.target.value)} />
            </Field>
          </div>
        </div>
      </FormDialog>

      <DeleteDialog
        open={removing !== null}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => {
          const target = removing
          setRemoving(null)
          if (target) void remove(dispatch(deleteCallCenterEntry({ projectId, entryId: target.id })))
        }}
        title="Delete Entry"
        loading={busy}
        description="Delete this call center entry?"
      />
    </div>
  )
}

function CategoryEntries({ project, category, entries, closed, canImport, businessCurrency, rates, reload }: EntriesTabProps) {
  const { dispatch, importing, save, remove, importRows } = useEntryActions(reload)
  const busy = useAppSelector(selectProjectsActionLoading)
  const fields = category.fields ?? []
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<CategoryEntry | null>(null)
  const [form, setForm] = React.useState<CategoryForm>(() => categoryForm(null, fields, localDateText(new Date())))
  const [removing, setRemoving] = React.useState<CategoryEntry | null>(null)
  const { shown, pager } = usePaged(entries.categoryEntries)
  const set = (key: keyof Omit<CategoryForm, 'extra'>, value: string) => setForm((f) => ({ ...f, [key]: value }))
  const setExtra = (key: string, value: string) => setForm((f) => ({ ...f, extra: { ...f.extra, [key]: value } }))
  const projectId = project.id

  const openDialog = (entry: CategoryEntry | null) => {
    setEditing(entry)
    setForm(categoryForm(entry, fields, localDateText(new Date())))
    setOpen(true)
  }
  const submit = async () => {
    const body = categoryBody(form, fields, editing !== null, businessCurrency, rates)
    const ok = await save(
      editing ? dispatch(updateCategoryEntry({ projectId, entryId: editing.id, ...body })) : dispatch(createCategoryEntry({ projectId, ...body })),
      editing !== null,
    )
    if (ok) setOpen(false)
  }
  const columns: DataTableColumn<CategoryEntry>[] = [
    { header: 'Date', render: (e) => (e.entryDate ?? '').slice(0, 10) },
    { header: 'Title', render: (e) => e.title },
    { header: 'Employee', render: (e) => e.employee?.fullName || '—' },
    ...fields.map((f): DataTableColumn<CategoryEntry> => ({ header: f.label, render: (e) => dash(e.extraFields?.[f.key]) })),
    { header: 'Amount', render: (e) => formatEntryMoney(e.amount, e.currency, businessCurrency) },
    { header: 'Status', render: (e) => <Badge className="bg-gray-100 text-gray-700">{e.status || 'Recorded'}</Badge> },
    {
      header: 'Actions',
      headerClassName: 'text-right',
      render: (e) => <RowButtons name={e.title} disabled={closed} onEdit={() => openDialog(e)} onDelete={() => setRemoving(e)} />,
    },
  ]
  const year = new Date().getFullYear()
  const ready = form.title.trim() !== '' && form.amount.trim() !== '' && form.entryDate !== ''

  return (
    <div className="flex flex-col gap-3">
      <TabHead
        heading={category.label + ' Entries'}
        template={categoryTemplate(category, businessCurrency)}
        canImport={canImport}
        closed={closed}
        importing={importing}
        onAdd={() => openDialog(null)}
        onImport={(file) =>
          importRows(file, (r, context) => categoryImportRow(r, category, year, context), (rows) => dispatch(bulkImportCategoryEntries({ id: projectId, entries: rows })))
        }
      />
      <DataTable
        columns={columns}
        data={shown}
        keyExtractor={(e) => e.id}
        emptyMessage={'No ' + category.label.toLowerCase() + ' entries yet.'}
      />
      {pager}

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={editing ? 'Edit Entry' : 'Add ' + category.label + ' Entry'}
        width="sm:max-w-lg"
        busy={busy}
        submitLabel={editing ? 'Save Changes' : 'Add Entry'}
        busyLabel="Saving..."
        ready={ready}
        onSubmit={() => void submit()}
      >
        <div className="grid grid-cols-2 gap-3">
          <div className="col-span-2">
            <Field id="ce-title" label="Title *">
              <Input id="ce-title" placeholder="e.g. Monthly retainer" value={form.title} onChange={(e) => set('title', e.target.value)} />
            </Field>
          </div>
          <Field id="ce-date" label="Date *">
            <Input id="ce-date" type="date" value={form.entryDate} onChange={(e) => set('entryDate', e.target.value)} />
          </Field>
          <Field id="ce-amount" label="Amount *">
            <Input id="ce-amount" type="number" min="0" step="0.01" value={form.amount} onChange={(e) => set('amount', e.target.value)} />
          </Field>
          <Field id="ce-currency" label="Currency">
            <select id="ce-currency" className={selectClasses} value={form.currency} onChange={(e) => set('currency', e.target.value)}>
              <option value="">{businessCurrency + ' (default)'}</option>
              {currencyCodes
                .filter((c) => c !== businessCurrency)
                .map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
            </select>
          </Field>
          <Field id="ce-status" label="Status">
            <select id="ce-status" className={selectClasses} value={form.status} onChange={(e) => set('status', e.target.value)}>
              {categoryStatuses.map((s) => (
                <option key={s} value={s}>
                  {s}
                </option>
              ))}
            </select>
          </Field>
          {fields.map((f) => (
            <Field key={f.key} id={'ce-' + f.key} label={f.label}>
              <Input
                id={'ce-' + f.key}
                type={f.type === 'text' ? 'text' : 'number'}
                step={f.type === 'decimal' ? '0.01' : undefined}
                value={form.extra[f.key] ?? ''}
                onChange={(e) => setExtra(f.key, e.target.value)}
              />
            </Field>
          ))}
          <div className="col-span-2">
            <Field id="ce-notes" label="Notes">
              <Textarea id="ce-notes" rows={2} placeholder="Optional" value={form.notes} onChange={(e) => set('notes', e.target.value)} />
            </Field>
          </div>
        </div>
      </FormDialog>

      <DeleteDialog
        open={removing !== null}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => {
          const target = removing
          setRemoving(null)
          if (target) void remove(dispatch(deleteCategoryEntry({ projectId, entryId: target.id })))
        }}
        title="Delete Entry"
        loading={busy}
        description="Delete this entry?"
      />
    </div>
  )
}
