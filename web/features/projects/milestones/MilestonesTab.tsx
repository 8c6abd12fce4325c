// A milestone project's delivery and payment steps: progress, the payment schedule, the status button
// that moves a step through its cycle, the add and edit dialog and the delete question. The list is
// loaded on entry and after every change.
import * as React from 'react'
import { CalendarIcon, CheckCircle2Icon, CircleIcon, ClockIcon, Loader2, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import { fmt, type UsdRates } from '@core/currency/currencyRules'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { ClosedGuard, currencyCodes, RowButtons, selectClasses, usdHint } from '../entryForm'
import { formatEntryMoney } from '../projectPl'
import {
  createMilestone,
  deleteMilestone,
  fetchMilestones,
  selectMilestones,
  selectProjectsActionLoading,
  updateMilestone,
  type MilestoneStatus,
  type ProjectMilestone,
} from '../projectsSlice'
import {
  milestoneBody,
  milestoneForm,
  milestoneStatuses,
  nextStatus,
  paymentSchedule,
  progressOf,
  shownStatus,
  type MilestoneForm,
} from './milestoneRules'

const statusLook: Record<MilestoneStatus, { icon: React.ReactNode; chip: string }> = {
  Pending: { icon: <CircleIcon className="size-5 text-gray-400" aria-hidden="true" />, chip: 'bg-gray-100 text-gray-700' },
  'In Progress': { icon: <ClockIcon className="size-5 text-blue-600" aria-hidden="true" />, chip: 'bg-blue-100 text-blue-700' },
  Completed: { icon: <CheckCircle2Icon className="size-5 text-green-600" aria-hidden="true" />, chip: 'bg-green-100 text-green-700' },
}

export interface MilestonesTabProps {
  projectId: string
  businessCurrency: string
  rates: UsdRates | null | undefined
  closed: boolean
}

export default function MilestonesTab({ projectId, businessCurrency, rates, closed }: MilestonesTabProps) {
  const dispatch = useAppDispatch()
  const milestones = useAppSelector(selectMilestones)
  const loading = useAppSelector((s) => s.admin.projects.milestonesLoading)
  const busy = useAppSelector(selectProjectsActionLoading)
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<ProjectMilestone | null>(null)
  const [form, setForm] = React.useState<MilestoneForm>(() => milestoneForm(null, businessCurrency))
  const [removing, setRemoving] = React.useState<ProjectMilestone | null>(null)
  const set = (key: keyof MilestoneForm, value: string) => setForm((f) => ({ ...f, [key]: value }))

  const load = React.useCallback(() => void dispatch(fetchMilestones(projectId)), [dispatch, projectId])
  React.useEffect(load, [load])

  const settle = async (request: Promise<{ meta: { requestStatus: string }; payload?: unknown }>, done: string, failed: string) => {
    const result = await request
    if (result.meta.requestStatus === 'rejected') {
      toastRefusal(failed, result.payload)
      return false
    }
    toast.success(done)
    load()
    return true
  }
  const openDialog = (m: ProjectMilestone | null) => {
    setEditing(m)
    setForm(milestoneForm(m, businessCurrency))
    setOpen(true)
  }
  const save = async () => {
    const body = milestoneBody(form, editing !== null, rates)
    const ok = editing
      ? await settle(dispatch(updateMilestone({ projectId, milestoneId: editing.id, ...body })), 'Milestone updated', 'Failed to update')
      : await settle(dispatch(createMilestone({ projectId, ...body })), 'Milestone added', 'Failed to create')
    if (ok) {
      setOpen(false)
      setForm(milestoneForm(null, businessCurrency))
    }
  }
  const cycle = (m: ProjectMilestone) => {
    const status = nextStatus(m.status)
    void (async () => {
      const result = await dispatch(updateMilestone({ projectId, milestoneId: m.id, status }))
      if (result.meta.requestStatus === 'rejected') toastRefusal('Failed to update', result.payload)
      else load()
    })()
  }
  const remove = async () => {
    if (!removing) return
    const target = removing
    setRemoving(null)
    await settle(dispatch(deleteMilestone({ projectId, milestoneId: target.id })), 'Milestone deleted', 'Failed to delete')
  }

  const progress = progressOf(milestones)
  const schedule = paymentSchedule(milestones, businessCurrency, rates)
  const hint = usdHint(form.amount, form.currency, rates)

  return (
    <div className="flex flex-col gap-3">
      {milestones.length > 0 && (
        <section aria-label="Overall Progress" className="rounded-xl border border-border p-4">
          <div className="flex justify-between text-sm">
            <span className="font-medium">Overall Progress</span>
            <span data-testid="milestone-progress">
              {progress.completed}/{progress.total} completed · {progress.percent}%
            </span>
          </div>
          <div className="mt-2 h-2 rounded-full bg-muted">
            <div className="h-2 rounded-full bg-green-500" style={{ width: `${progress.percent}%` }} />
          </div>
          {schedule && (
            <p className="mt-2 flex justify-between text-sm">
              <span>Payment Schedule</span>
              <span data-testid="payment-schedule">
                <span className="text-green-600">{fmt(schedule.collected, businessCurrency)}</span>
                {' / ' + fmt(schedule.total, businessCurrency) + ' collected'}
              </span>
            </p>
          )}
        </section>
      )}
      <div className="flex justify-end">
        <ClosedGuard closed={closed}>
          <Button size="sm" className="bg-blue-600 text-white hover:bg-blue-700" disabled={closed} onClick={() => openDialog(null)}>
            <PlusIcon aria-hidden="true" /> Add Milestone
          </Button>
        </ClosedGuard>
      </div>
      {loading && milestones.length === 0 ? (
        <p className="flex items-center justify-center gap-2 py-8 text-sm text-muted-foreground" role="status">
          <Loader2 className="size-4 animate-spin" aria-hidden="true" /> Loading milestones…
        </p>
      ) : milestones.length === 0 ? (
        <p className="py-8 text-center text-sm text-muted-foreground">No milestones yet. Add one to start tracking project progress.</p>
      ) : (
        <ol className="flex flex-col gap-2">
          {milestones.map((m, i) => {
            const status = shownStatus(m.status)
            const done = status === 'Completed'
            const look = statusLook[status]
            return (
              <li key={m.id} aria-label={m.title} className={cn('flex items-start gap-3 rounded-xl border border-border p-3', done && 'opacity-60')}>
                <span className="w-5 pt-0.5 text-sm text-muted-foreground">{i + 1}</span>
                <Button
                  variant="ghost"
                  size="icon"
                  title="Click to change status"
                  aria-label={'Change status of ' + m.title}
                  disabled={closed}
                  onClick={() => cycle(m)}
                >
                  {look.icon}
                </Button>
                <div className="min-w-0 flex-1">
                  <p className={cn('font-medium', done && 'line-through')}>{m.title}</p>
                  {m.description && <p className="line-clamp-2 text-sm text-muted-foreground">{m.description}</p>}
                  <div className="mt-1 flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
                    <Badge className={look.chip}>{status}</Badge>
                    {m.dueDate && (
                      <span className="inline-flex items-center gap-1">
                        <CalendarIcon className="size-3" aria-hidden="true" /> {m.dueDate.slice(0, 10)}
                      </span>
                    )}
                    {m.amount !== null && m.amount !== undefined && m.amount !== '' && (
                      <span className="font-medium text-foreground">
                        {formatEntryMoney(m.amount, m.currency, businessCurrency)}
                        {m.currency && m.currency !== businessCurrency ? ` (${m.currency})` : ''}
                      </span>
                    )}
                  </div>
                </div>
                <RowButtons name={m.title} disabled={closed} onEdit={() => openDialog(m)} onDelete={() => setRemoving(m)} />
              </li>
            )
          })}
        </ol>
      )}

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={editing ? 'Edit Milestone' : 'Add Milestone'}
        busy={busy}
        submitLabel={editing ? 'Save' : 'Add'}
        busyLabel="Saving..."
        ready={form.title.trim() !== ''}
        onSubmit={() => void save()}
      >
        <div className="grid gap-3">
          <Field
            id="milestone-title"
            label={
              <>
                Title <span className="text-red-600">*</span>
              </>
            }
          >
            <Input id="milestone-title" placeholder="e.g. Design Approval" value={form.title} onChange={(e) => set('title', e.target.value)} />
          </Field>
          <Field id="milestone-description" label="Description">
            <Textarea
              id="milestone-description"
              rows={2}
              placeholder="Optional details…"
              value={form.description}
              onChange={(e) => set('description', e.target.value)}
            />
          </Field>
          <div className="grid grid-cols-2 gap-3">
            <Field id="milestone-due" label="Due Date">
              <Input id="milestone-due" type="date" value={form.dueDate} onChange={(e) => set('dueDate', e.target.value)} />
            </Field>
            <Field id="milestone-status" label="Status">
              <select id="milestone-status" className={selectClasses} value={form.status} onChange={(e) => set('status', e.target.value)}>
                {milestoneStatuses.map((s) => (
                  <option key={s} value={s}>
                    {s}
                  </option>
                ))}
              </select>
            </Field>
            <Field id="milestone-currency" label="Currency">
              <select id="milestone-currency" className={selectClasses} value={form.currency} onChange={(e) => set('currency', e.target.value)}>
                {currencyCodes.map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
              </select>
            </Field>
            <Field id="milestone-amount" label="Milestone Amount">
              <Input
                id="milestone-amount"
                type="number"
                min="0"
                step="0.01"
                placeholder="0.00 (optional)"
                value={form.amount}
                onChange={(e) => set('amount', e.target.value)}
              />
            </Field>
          </div>
          {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
        </div>
      </FormDialog>

      <DeleteDialog
        open={removing !== null}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void remove()}
        title="Delete Milestone"
        loading={busy}
        description={
          <>
            Delete <strong>"{removing?.title}"</strong>? This cannot be undone.
          </>
        }
      />
    </div>
  )
}
