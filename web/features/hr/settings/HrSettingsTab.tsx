// The "HRMS" tab of the business settings: the fingerprint devices link, the attendance and deduction
// policy, claim categories, leave quotas and HR document categories.
import * as React from 'react'
import { useNavigate } from 'react-router'
import { CheckIcon, ChevronRightIcon, FingerprintIcon, HelpCircleIcon, PencilIcon, PlusIcon, XIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector, type RootState } from '@core/store'
import { Button } from '@ui/button'
import { DeleteButton } from '@ui/delete-button'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Skeletons } from '@ui/skeletons'
import { Switch } from '@ui/switch'
import { toasted } from '@ui/toasted'
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from '@ui/tooltip'
import { useRemoval } from '@ui/use-removal'
import { fetchPolicy, updatePolicy, type AttendancePolicy } from '../attendance/attendancePolicySlice'
import { createLeaveQuota, deleteLeaveQuota, fetchLeaveQuotas, updateLeaveQuota } from '../leave/leaveQuotasSlice'
import { addClaimCategory, deleteClaimCategory, fetchClaimCategories, type ClaimCategory } from '../money/claimCategoriesSlice'
import { addDocumentCategory, deleteDocumentCategory, fetchDocumentCategories } from '../noticeboards/documentCategoriesSlice'
import type { DocumentCategory } from '../noticeboards/noticeboardRules'
import {
  decimalOrZero,
  perEmployeeText,
  showsPolicyCard,
  toggleOffDay,
  validQuotaDays,
  weekDays,
  wholeOrZero,
} from './hrSettingsRules'

function Card({ title, line, action, children }: { title: string; line?: string; action?: React.ReactNode; children: React.ReactNode }) {
  return (
    <section aria-label={title} className="rounded-xl border border-border bg-card p-5 shadow-xs">
      <div className="mb-4 flex items-start justify-between gap-2">
        <div>
          <h2 className="text-base font-semibold text-card-foreground">{title}</h2>
          {line && <p className="text-sm text-muted-foreground">{line}</p>}
        </div>
        {action}
      </div>
      {children}
    </section>
  )
}

const placeholders = (count: number, pill = false) =>
  pill ? (
    <Skeletons count={count} layout="flex flex-wrap gap-2" block="h-7 w-20 rounded-full" />
  ) : (
    <Skeletons count={count} layout="space-y-2" block="h-10 rounded" />
  )

function AddButton({ onClick }: { onClick: () => void }) {
  return (
    <Button size="sm" className="bg-blue-600 text-white hover:bg-blue-700" onClick={onClick}>
      <PlusIcon className="size-4" /> Add
    </Button>
  )
}

function HelpLabel({ htmlFor, label, tip }: { htmlFor?: string; label: string; tip: string }) {
  return (
    <div className="flex items-center gap-1">
      <Label htmlFor={htmlFor}>{label}</Label>
      <Tooltip>
        <TooltipTrigger asChild>
          <button type="button" aria-label={`About ${label}`} className="text-muted-foreground">
            <HelpCircleIcon className="size-3.5" />
          </button>
        </TooltipTrigger>
        <TooltipContent side="top" className="max-w-64 text-center">
          {tip}
        </TooltipContent>
      </Tooltip>
    </div>
  )
}

const hint = (text: string) => <p className="text-xs text-muted-foreground">{text}</p>

/** A policy value: its label with the longer explanation behind the help mark, the field and a short hint. */
function HelpField({ id, label, tip, note, children }: { id: string; label: string; tip: string; note: string; children: React.ReactNode }) {
  return (
    <div className="grid gap-1.5">
      <HelpLabel htmlFor={id} label={label} tip={tip} />
      {children}
      {hint(note)}
    </div>
  )
}

/** A value of the policy: a number field with its step and the reading of its text, else a time field. */
interface PolicyValue {
  key: 'lateGraceMinutes' | 'lateDeductionMultiplier' | 'halfDayShiftCutoffTime' | 'shortLeaveCutoffTime' | 'dailyBreakMinutesAllowed'
  id: string
  label: string
  tip: string
  note: string
  step?: number
  read?: (text: string) => number
}

const lateValues: PolicyValue[] = [
  {
    key: 'lateGraceMinutes',
    id: 'policy-grace',
    label: 'Monthly Late Grace Period (minutes)',
    tip: 'Late minutes are tracked across the whole month. Below this total, lateness is forgiven with no deduction at all. The moment the total exceeds this number, deduction applies to the ENTIRE accumulated total — not just the minutes over the limit.',
    note: 'Once total late minutes in a month exceed this, ALL accumulated minutes are deducted.',
    step: 1,
    read: wholeOrZero,
  },
  {
    key: 'lateDeductionMultiplier',
    id: 'policy-multiplier',
    label: 'Late Deduction Multiplier',
    tip: "Once the grace period is exceeded, late minutes are deducted at (employee's per-minute salary rate × this multiplier). A 1.5× multiplier means each late minute costs 50% more than that time is normally worth — it's a penalty, not just unpaid time.",
    note: "Applied to the employee's per-minute salary rate, e.g. 1.5×.",
    step: 0.1,
    read: decimalOrZero,
  },
  {
    key: 'halfDayShiftCutoffTime',
    id: 'policy-half-day',
    label: 'Half-Day Cutoff Time',
    tip: "If an employee clocks in at or after this time, the whole day is automatically marked Half Day (half a day's pay deducted) instead of just Late.",
    note: 'Clocking in at/after this time auto-marks the day Half Day.',
  },
  {
    key: 'shortLeaveCutoffTime',
    id: 'policy-short-leave',
    label: 'Short Leave Cutoff Time',
    tip: 'Only applies on days with an approved Short Leave request. Clocking in before this time still counts as a full working day; clocking in at or after this time downgrades that day to Half Day.',
    note: 'On a Short Leave day, clocking in at or after this time makes it a Half Day.',
  },
]

const breakValue: PolicyValue = {
  key: 'dailyBreakMinutesAllowed',
  id: 'policy-breaks',
  label: 'Daily Break Allowance (minutes)',
  tip: 'Total break time allowed per day, combined across any number of breaks. Starting a new break is blocked once this is used up. If a single break runs past this limit anyway, only the excess minutes are deducted, at the plain per-minute rate (no multiplier).',
  note: 'Total break time allowed per day, across any number of breaks. Starting a new break is blocked once this is used up; a single break that runs over it has the excess deducted.',
  step: 1,
  read: wholeOrZero,
}

function DevicesCard() {
  const navigate = useNavigate()
  return (
    <section aria-label="Fingerprint Devices" className="flex items-center justify-between gap-3 rounded-xl border border-border bg-card p-5 shadow-xs">
      <div className="flex items-center gap-3">
        <FingerprintIcon className="size-8 text-blue-600" aria-hidden="true" />
        <div>
          <h2 className="text-base font-semibold text-card-foreground">Fingerprint Devices</h2>
          <p className="text-sm text-muted-foreground">Connect machines, sync attendance logs, and map staff to device user IDs</p>
        </div>
      </div>
      <Button variant="outline" onClick={() => navigate('/admin/fingerprint-devices')}>
        Manage <ChevronRightIcon className="size-4" />
      </Button>
    </section>
  )
}

function PolicyCard() {
  const dispatch = useAppDispatch()
  const { policy, loading, actionLoading } = useAppSelector((s: RootState) => s.admin.attendancePolicy)
  const [draft, setDraft] = React.useState<AttendancePolicy | null>(null)

  React.useEffect(() => {
    void dispatch(fetchPolicy())
  }, [dispatch])
  React.useEffect(() => {
    if (policy) setDraft({ ...policy, weeklyOffDays: Array.isArray(policy.weeklyOffDays) ? policy.weeklyOffDays : [] })
  }, [policy])

  const set = <K extends keyof AttendancePolicy>(key: K, value: AttendancePolicy[K]) =>
    setDraft((d) => (d ? { ...d, [key]: value } : d))

  const valueField = (f: PolicyValue) => (
    <HelpField key={f.id} id={f.id} label={f.label} tip={f.tip} note={f.note}>
      <Input
        id={f.id}
        type={f.read ? 'number' : 'time'}
        min={f.read ? 0 : undefined}
        step={f.step}
        value={draft?.[f.key] ?? ''}
        onChange={(e) => setDraft((d) => (d ? { ...d, [f.key]: f.read ? f.read(e.target.value) : e.target.value } : d))}
      />
    </HelpField>
  )

  const save = async () => {
    if (!draft) return
    await toasted(dispatch(updatePolicy(draft)), 'Attendance policy updated', 'Failed to update attendance policy')
  }

  return (
    <Card
      title="Attendance & Deduction Policy"
      line="Fully configurable per business — nothing here is hardcoded. These values drive late, half-day, short-leave, and sandwich-leave deductions on the salary sheet (KPI is a separate incentive, set per employee, not governed by this policy)."
    >
      {loading || !draft ? (
        placeholders(4)
      ) : (
        <div className="space-y-4">
          <div className="grid gap-4 sm:grid-cols-2">
            {lateValues.map(valueField)}
          </div>
          <div className="flex items-center justify-between gap-4 border-b border-border pb-4">
            <div className="grid gap-1">
              <HelpLabel
                htmlFor="policy-sandwich"
                label="Sandwich Leave"
                tip="If an employee is absent the Friday before AND the Monday after a weekend, the weekly-off day(s) in between are deducted too — since there was no work on either side of that rest period to justify paying for it."
              />
              {hint('Absent Friday + following Monday also deducts the weekly-off day(s) in between.')}
            </div>
            <Switch id="policy-sandwich" aria-label="Sandwich Leave" checked={draft.sandwichLeaveEnabled}
              onCheckedChange={(v) => set('sandwichLeaveEnabled', v)} />
          </div>
          <div className="grid gap-4 border-b border-border pb-4 sm:grid-cols-2">
            {valueField(breakValue)}
          </div>
          <div className="grid gap-2">
            <HelpLabel
              label="Weekly Off Day(s)"
              tip="Days nobody is expected to clock in — no attendance is required and these days are never deducted, unless the Sandwich Leave rule above pulls one into a deduction."
            />
            <div className="flex flex-wrap gap-2" role="group" aria-label="Weekly Off Day(s)">
              {weekDays.map((day) => {
                const on = draft.weeklyOffDays.includes(day)
                return (
                  <button key={day} type="button" aria-pressed={on}
                    className={`rounded-md px-3 py-1.5 text-sm ${on ? 'bg-blue-600 text-white' : 'bg-muted text-foreground'}`}
                    onClick={() => set('weeklyOffDays', toggleOffDay(draft.weeklyOffDays, day))}>
                    {day}
                  </button>
                )
              })}
            </div>
          </div>
          <div className="flex justify-end">
            <Button disabled={actionLoading} onClick={() => void save()}>
              {actionLoading ? 'Saving...' : 'Save Policy'}
            </Button>
          </div>
        </div>
      )}
    </Card>
  )
}

function ListCard({
  title,
  line,
  onAdd,
  loading,
  empty,
  pill = false,
  children,
}: {
  title: string
  line: string
  onAdd: () => void
  loading: boolean
  /** What the card says while it has no rows. */
  empty: string | null
  pill?: boolean
  children: React.ReactNode
}) {
  return (
    <Card title={title} line={line} action={<AddButton onClick={onAdd} />}>
      {loading ? placeholders(pill ? 4 : 3, pill) : empty ? <p className="text-sm text-muted-foreground">{empty}</p> : children}
    </Card>
  )
}

function ClaimCategoriesCard() {
  const dispatch = useAppDispatch()
  const { fmt, symbol } = useCurrency()
  const { items, loading, actionLoading } = useAppSelector((s: RootState) => s.admin.claimCategories)
  const [adding, setAdding] = React.useState(false)
  const [form, setForm] = React.useState({ name: '', description: '', amount: '' })
  const removal = useRemoval<ClaimCategory>({
    title: 'Delete Category',
    describe: (c) => (
      <>
        Delete <strong>{c?.name}</strong>? This cannot be undone.
      </>
    ),
    busy: actionLoading,
    remove: (c) => toasted(dispatch(deleteClaimCategory(c.id)), 'Category deleted', 'Failed to delete category'),
  })

  React.useEffect(() => {
    void dispatch(fetchClaimCategories())
  }, [dispatch])

  const add = async () => {
    const body = { name: form.name, description: form.description, amount: decimalOrZero(form.amount) }
    if (await toasted(dispatch(addClaimCategory(body)), 'Category added', 'Failed to add category')) {
      setAdding(false)
      setForm({ name: '', description: '', amount: '' })
    }
  }

  return (
    <>
      <ListCard
        title="Claim Categories"
        line="Define expense types staff can select when submitting claims"
        onAdd={() => setAdding(true)}
        loading={loading}
        empty={items.length === 0 ? 'No categories yet.' : null}
      >
        <ul className="divide-y divide-border">
          {items.map((c) => (
            <li key={c.id} className="flex items-center justify-between gap-2 py-2">
              <div>
                <p className="font-semibold text-foreground">{c.name}</p>
                {c.description && <p className="text-xs text-muted-foreground">{c.description}</p>}
              </div>
              <div className="flex items-center gap-2">
                <span className="text-sm">{fmt(c.amount)}</span>
                <DeleteButton name={c.name} onClick={() => removal.ask(c)} />
              </div>
            </li>
          ))}
        </ul>
      </ListCard>
      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Add Claim Category"
        busy={actionLoading}
        submitLabel="Add"
        busyLabel="Adding…"
        ready={!!form.name.trim()}
        onSubmit={() => void add()}
        cancel
      >
        <Field id="claim-category-name" label="Name *">
          <Input id="claim-category-name" placeholder="e.g. Transport, Overtime" value={form.name} onChange={(e) => setForm({ ...form, name: e.target.value })} />
        </Field>
        <Field id="claim-category-description" label="Description">
          <Input id="claim-category-description" placeholder="Optional" value={form.description} onChange={(e) => setForm({ ...form, description: e.target.value })} />
        </Field>
        <Field id="claim-category-amount" label={`Default Amount (${symbol})`}>
          <Input id="claim-category-amount" type="number" min={0} step={0.01} placeholder="0.00" value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} />
        </Field>
      </FormDialog>
      {removal.dialog}
    </>
  )
}

interface QuotaRow {
  id: string
  title: string
  totalDays: number
}

function LeaveQuotasCard() {
  const dispatch = useAppDispatch()
  const { items, loading, actionLoading } = useAppSelector((s: RootState) => s.admin.leaveQuotas)
  const [editing, setEditing] = React.useState<{ id: string; title: string; days: string } | null>(null)
  const [adding, setAdding] = React.useState(false)
  const [form, setForm] = React.useState({ title: '', days: '' })
  const reload = () => void dispatch(fetchLeaveQuotas())
  const removal = useRemoval<QuotaRow>({
    title: 'Delete Leave Quota',
    describe: (q) => (
      <>
        Delete <strong>{q?.title}</strong>? Staff will no longer be able to apply for this leave type.
      </>
    ),
    busy: actionLoading,
    remove: async (q) => {
      const removed = await toasted(dispatch(deleteLeaveQuota(q.id)), 'Leave quota deleted', 'Failed to delete leave quota')
      if (removed) reload()
      return removed
    },
  })

  React.useEffect(() => {
    void dispatch(fetchLeaveQuotas())
  }, [dispatch])

  const saveEdit = async () => {
    if (!editing) return
    const body = { id: editing.id, title: editing.title, totalDays: wholeOrZero(editing.days) }
    if (await toasted(dispatch(updateLeaveQuota(body)), 'Leave quota updated', 'Failed to update leave quota')) {
      setEditing(null)
      reload()
    }
  }
  const add = async () => {
    const body = { title: form.title, totalDays: wholeOrZero(form.days) }
    if (await toasted(dispatch(createLeaveQuota(body)), 'Leave quota added', 'Failed to add leave quota')) {
      setAdding(false)
      setForm({ title: '', days: '' })
      reload()
    }
  }

  return (
    <>
      <ListCard
        title="Leave Quotas"
        line="Define leave types and how many days each staff member is entitled to"
        onAdd={() => setAdding(true)}
        loading={loading}
        empty={items.length === 0 ? 'No leave quotas yet. Add one to let staff apply for leave by type.' : null}
      >
        <ul className="divide-y divide-border">
          {(items as QuotaRow[]).map((q) =>
            editing?.id === q.id ? (
              <li key={q.id} className="flex items-center gap-2 py-2">
                <Input aria-label="Title" placeholder="Title" value={editing.title} onChange={(e) => setEditing({ ...editing, title: e.target.value })} />
                <Input aria-label="Days" type="number" min={1} placeholder="Days" className="w-24" value={editing.days}
                  onChange={(e) => setEditing({ ...editing, days: e.target.value })} />
                <Button size="icon" className="bg-green-600 text-white hover:bg-green-700" aria-label="Save quota" aria-busy={actionLoading}
                  disabled={actionLoading || !editing.title.trim() || !validQuotaDays(editing.days)} onClick={() => void saveEdit()}>
                  <CheckIcon className={`size-4 ${actionLoading ? 'animate-pulse' : ''}`} />
                </Button>
                <Button size="icon" variant="ghost" aria-label="Cancel editing" onClick={() => setEditing(null)}>
                  <XIcon className="size-4" />
                </Button>
              </li>
            ) : (
              <li key={q.id} className="flex items-center justify-between gap-2 py-2">
                <div>
                  <p className="font-semibold text-foreground">{q.title}</p>
                  <p className="text-xs text-muted-foreground">{perEmployeeText(q.totalDays)}</p>
                </div>
                <div className="flex items-center gap-1">
                  <Button variant="ghost" size="icon" aria-label={`Edit ${q.title}`}
                    onClick={() => setEditing({ id: q.id, title: q.title, days: String(q.totalDays) })}>
                    <PencilIcon className="size-4" />
                  </Button>
                  <DeleteButton name={q.title} onClick={() => removal.ask(q)} />
                </div>
              </li>
            ),
          )}
        </ul>
      </ListCard>
      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Add Leave Quota"
        busy={actionLoading}
        submitLabel="Add Quota"
        busyLabel="Adding…"
        ready={!!form.title.trim() && validQuotaDays(form.days)}
        onSubmit={() => void add()}
        cancel
      >
        <Field
          id="quota-title"
          label="Title *"
          hint={'Use the titles "Half Day", "Short Leave", or "Unpaid Leave" exactly to trigger their special deduction rules in the Attendance Policy — other titles are treated as paid leave.'}
        >
          <Input id="quota-title" placeholder="e.g. Sick Leave, Half Day, Short Leave, Unpaid Leave, Eid Holiday" value={form.title}
            onChange={(e) => setForm({ ...form, title: e.target.value })} />
        </Field>
        <Field id="quota-days" label="Days Allowed *">
          <Input id="quota-days" type="number" min={1} placeholder="e.g. 6" value={form.days} onChange={(e) => setForm({ ...form, days: e.target.value })} />
        </Field>
      </FormDialog>
      {removal.dialog}
    </>
  )
}

function DocumentCategoriesCard() {
  const dispatch = useAppDispatch()
  const { items, loading, actionLoading } = useAppSelector((s: RootState) => s.admin.documentCategories)
  const [adding, setAdding] = React.useState(false)
  const [name, setName] = React.useState('')
  const removal = useRemoval<DocumentCategory>({
    title: 'Delete Category',
    describe: (c) => (
      <>
        Delete <strong>{c?.name}</strong> category?
      </>
    ),
    busy: actionLoading,
    remove: (c) => toasted(dispatch(deleteDocumentCategory(c.id)), 'Category deleted', 'Failed to delete category'),
  })

  React.useEffect(() => {
    void dispatch(fetchDocumentCategories())
  }, [dispatch])

  const add = async () => {
    if (await toasted(dispatch(addDocumentCategory({ name })), 'Category added', 'Failed to add category')) {
      setAdding(false)
      setName('')
    }
  }

  return (
    <>
      <ListCard
        title="Document Categories"
        line="Custom categories used when uploading HR documents"
        onAdd={() => setAdding(true)}
        loading={loading}
        empty={items.length === 0 ? 'No categories yet. Add categories like Policy, Handbook, Contract…' : null}
        pill
      >
        <ul className="flex flex-wrap gap-2">
          {items.map((c) => (
            <li key={c.id} className="inline-flex items-center gap-1 rounded-full bg-muted px-3 py-1 text-sm">
              {c.name}
              <button type="button" aria-label={`Delete ${c.name}`} className="text-muted-foreground hover:text-red-600" onClick={() => removal.ask(c)}>
                <XIcon className="size-3.5" />
              </button>
            </li>
          ))}
        </ul>
      </ListCard>
      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Add Document Category"
        width="sm:max-w-xs"
        busy={actionLoading}
        submitLabel="Add"
        busyLabel="Adding…"
        ready={!!name.trim()}
        onSubmit={() => void add()}
        cancel
      >
        <Field id="document-category-name" label="Category Name *">
          <Input id="document-category-name" placeholder="e.g. Policy, Contract, Handbook" value={name} onChange={(e) => setName(e.target.value)} />
        </Field>
      </FormDialog>
      {removal.dialog}
    </>
  )
}

export function HrSettingsTab() {
  const user = useAppSelector(selectUser)
  return (
    <TooltipProvider>
      <div className="flex flex-col gap-6">
        {hasPermissionCode(user, 'device_attendance') && <DevicesCard />}
        {showsPolicyCard(user?.permissionCodes) && <PolicyCard />}
        <ClaimCategoriesCard />
        <LeaveQuotasCard />
        <DocumentCategoriesCard />
      </div>
    </TooltipProvider>
  )
}
