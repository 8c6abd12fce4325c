// The two-step project form ("New Project" / "Edit Project") and its inline "Add New Client" dialog.
import * as React from 'react'
import { ArrowLeftIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Field } from '@ui/field'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { MultiSelect } from '@ui/multi-select'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { getProjectCategory, projectCategories } from './projectCategories'
import { formIncomeMode, projectStatuses, withCategory, type ProjectForm } from './projectList'

export interface ClientChoice {
  id: string
  name: string
  company?: string | null
}

const selectClasses =
  'h-9 w-full rounded-md border border-input bg-input-background px-3 text-sm text-foreground dark:bg-input/30'

/** The channel choices: the marketplaces by name, and the stored name when it is no longer among them. */
export function marketplaceChoices(names: string[], stored: string): string[] {
  return stored && !names.includes(stored) ? [...names, stored] : names
}

interface AddClientDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  adding: boolean
  /** Resolves with the new client's id, or null when it was refused. */
  onAdd: (body: { name: string; phone: string }) => Promise<string | null>
  onAdded: (id: string) => void
}

export function AddClientDialog({ open, onOpenChange, adding, onAdd, onAdded }: AddClientDialogProps) {
  const [name, setName] = React.useState('')
  const [phone, setPhone] = React.useState('')
  React.useEffect(() => {
    if (open) {
      setName('')
      setPhone('')
    }
  }, [open])
  const phoneOk = !!phone && isValidPhone(phone)

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!name.trim() || adding) return
    if (!phoneOk) {
      toast.error('Please enter a valid phone number')
      return
    }
    const id = await onAdd({ name: name.trim(), phone })
    if (id === null) {
      toast.error('Failed to add client')
      return
    }
    toast.success('Client added')
    onAdded(id)
    onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Add New Client</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <Field id="new-client-name" label="Client Name *">
            <Input id="new-client-name" placeholder="e.g. Brightline Traders" value={name} onChange={(e) => setName(e.target.value)} />
          </Field>
          <div className="grid gap-1.5">
            <Label>Phone</Label>
            <PhoneInput value={phone} onChange={setPhone} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!name.trim() || !phoneOk || adding}>
              {adding ? 'Adding...' : 'Add Client'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export interface ProjectFormDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: boolean
  form: ProjectForm
  onFormChange: (form: ProjectForm) => void
  saving: boolean
  onSave: () => void
  clients: ClientChoice[]
  onAddClient: () => void
  marketplaces: string[]
  staff: Array<{ id: string; name: string }>
}

function StepHeader({ step }: { step: 1 | 2 }) {
  const steps = ['Project Details', 'Additional Details']
  return (
    <ol className="flex items-center gap-3 text-sm" aria-label="Steps">
      {steps.map((label, i) => {
        const reached = i + 1 <= step
        return (
          <li key={label} className="flex items-center gap-2" aria-current={i + 1 === step ? 'step' : undefined}>
            <span
              className={cn(
                'flex size-6 items-center justify-center rounded-full text-xs font-semibold',
                reached ? 'bg-blue-600 text-white' : 'bg-muted text-muted-foreground',
              )}
            >
              {i + 1}
            </span>
            <span className={reached ? 'font-medium text-blue-600' : 'text-muted-foreground'}>{label}</span>
          </li>
        )
      })}
    </ol>
  )
}

export function ProjectFormDialog({
  open,
  onOpenChange,
  editing,
  form,
  onFormChange,
  saving,
  onSave,
  clients,
  onAddClient,
  marketplaces,
  staff,
}: ProjectFormDialogProps) {
  const [step, setStep] = React.useState<1 | 2>(1)
  React.useEffect(() => {
    if (open) setStep(1)
  }, [open])
  const set = <K extends keyof ProjectForm>(key: K, value: ProjectForm[K]) => onFormChange({ ...form, [key]: value })
  const category = getProjectCategory(form.category)
  const mode = formIncomeMode(form)
  const ecommerce = form.category === 'ecommerce'
  const named = !!form.name.trim()

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-xl">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Project' : 'New Project'}</DialogTitle>
        </DialogHeader>
        <StepHeader step={step} />
        {step === 1 ? (
          <form
            className="grid gap-4"
            onSubmit={(e) => {
              e.preventDefault()
              if (named) setStep(2)
            }}
          >
            <Field id="project-name" label="Project / Store Name *">
              <Input id="project-name" placeholder="e.g. Sunrise Home Store" value={form.name} onChange={(e) => set('name', e.target.value)} />
            </Field>
            <div className="grid gap-4 sm:grid-cols-2">
              <Field id="project-status" label="Status">
                <select id="project-status" className={selectClasses} value={form.status} onChange={(e) => set('status', e.target.value)}>
                  {projectStatuses.map((s) => (
                    <option key={s} value={s}>
                      {s}
                    </option>
                  ))}
                </select>
              </Field>
              <Field id="project-category" label="Category *">
                <select
                  id="project-category"
                  className={selectClasses}
                  value={form.category}
                  onChange={(e) => onFormChange(withCategory(form, e.target.value))}
                >
                  {projectCategories.map((c) => (
                    <option key={c.key} value={c.key}>
                      {c.label}
                    </option>
                  ))}
                </select>
              </Field>
            </div>
            <div className="grid gap-1.5">
              <div className="flex items-center justify-between">
                <Label htmlFor="project-client">Client</Label>
                <Button type="button" size="sm" variant="ghost" className="h-6 px-2 text-xs" onClick={onAddClient}>
                  Add new
                </Button>
              </div>
              <select
                id="project-client"
                className={selectClasses}
                value={form.projectClientId}
                onChange={(e) => set('projectClientId', e.target.value)}
              >
                <option value="">No client</option>
                {clients.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.name + (c.company ? ' — ' + c.company : '')}
                  </option>
                ))}
              </select>
            </div>
            <div className="grid gap-4 sm:grid-cols-2">
              <Field id="project-start" label="Start Date">
                <Input id="project-start" type="date" value={form.startDate} onChange={(e) => set('startDate', e.target.value)} />
              </Field>
              <Field
                id="project-end"
                label={
                  <>
                    End Date <span className="text-xs font-normal text-muted-foreground">(leave blank if ongoing)</span>
                  </>
                }
              >
                <Input id="project-end" type="date" value={form.endDate} onChange={(e) => set('endDate', e.target.value)} />
              </Field>
            </div>
            <DialogFooter>
              <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
                Cancel
              </Button>
              <Button type="submit" disabled={!named}>
                Next
              </Button>
            </DialogFooter>
          </form>
        ) : (
          <form
            className="grid gap-4"
            onSubmit={(e) => {
              e.preventDefault()
              if (named && !saving) onSave()
            }}
          >
            <p className="rounded-md bg-muted px-3 py-2 text-sm text-muted-foreground">
              <span className="font-medium text-foreground">{category.label}</span> — the fields below are shown based on this category.
            </p>
            {category.incomeMode !== 'recurring' && (
              <fieldset className="grid gap-2">
                <legend className="text-sm font-medium">Income Type</legend>
                <div className="flex gap-6">
                  {(
                    [
                      ['fixed', 'Fixed Amount'],
                      ['milestone', 'Milestone Based'],
                    ] as const
                  ).map(([value, label]) => (
                    <label key={value} className="flex items-center gap-2 text-sm">
                      <Checkbox checked={mode === value} onCheckedChange={() => set('incomeMode', value)} aria-label={label} />
                      {label}
                    </label>
                  ))}
                </div>
              </fieldset>
            )}
            {ecommerce && (
              <Field id="project-marketplace" label="Marketplace / Channel">
                <select
                  id="project-marketplace"
                  className={selectClasses}
                  value={form.marketplace}
                  onChange={(e) => set('marketplace', e.target.value)}
                >
                  <option value="">Select platform</option>
                  {marketplaceChoices(marketplaces, form.marketplace).map((name) => (
                    <option key={name} value={name}>
                      {name}
                    </option>
                  ))}
                </select>
              </Field>
            )}
            <div className="grid gap-1.5">
              <Label>Assigned Team</Label>
              <MultiSelect
                options={staff.map((s) => ({ value: s.id, label: s.name }))}
                selected={form.assigneeIds}
                onChange={(ids) => set('assigneeIds', ids)}
                placeholder="Select team members..."
              />
              <p className="text-xs text-muted-foreground">Everyone assigned is equal — no lead/role distinction.</p>
            </div>
            {ecommerce && (
              <div className="grid gap-4 sm:grid-cols-3">
                <Field id="project-account" label="Account Code">
                  <Input id="project-account" placeholder="e.g. ACC-001" value={form.accountCode} onChange={(e) => set('accountCode', e.target.value)} />
                </Field>
                <Field id="project-sales-plan" label="Monthly Sales Plan">
                  <Input
                    id="project-sales-plan"
                    type="number"
                    step="any"
                    placeholder="Target sales"
                    value={form.monthlyRevenuePlan}
                    onChange={(e) => set('monthlyRevenuePlan', e.target.value)}
                  />
                </Field>
                <Field id="project-profit-plan" label="Monthly Profit Plan">
                  <Input
                    id="project-profit-plan"
                    type="number"
                    step="any"
                    placeholder="Optional"
                    value={form.monthlyProfitPlan}
                    onChange={(e) => set('monthlyProfitPlan', e.target.value)}
                  />
                </Field>
              </div>
            )}
            <Field id="project-budget" label={mode === 'fixed' ? 'Project Amount' : 'Estimated Budget'}>
              <Input
                id="project-budget"
                type="number"
                step="any"
                placeholder={mode === 'fixed' ? 'Total charge for this project' : 'Optional'}
                value={form.estimatedBudget}
                onChange={(e) => set('estimatedBudget', e.target.value)}
              />
            </Field>
            {ecommerce && (
              <Field id="project-charge" label="Service Charge %">
                <Input
                  id="project-charge"
                  type="number"
                  min={0}
                  max={100}
                  step={0.01}
                  placeholder="e.g. 15"
                  value={form.serviceCharge}
                  onChange={(e) => set('serviceCharge', e.target.value)}
                />
              </Field>
            )}
            <Field id="project-description" label="Description">
              <Textarea
                id="project-description"
                placeholder="Optional description"
                value={form.description}
                onChange={(e) => set('description', e.target.value)}
              />
            </Field>
            <DialogFooter>
              <Button type="button" variant="outline" onClick={() => setStep(1)}>
                <ArrowLeftIcon aria-hidden /> Back
              </Button>
              <Button type="submit" disabled={!named || saving}>
                {saving ? 'Saving...' : editing ? 'Save Changes' : 'Create Project'}
              </Button>
            </DialogFooter>
          </form>
        )}
      </DialogContent>
    </Dialog>
  )
}
