// The session types that price a lounge's sessions: per hour, per minute or per game.
import * as React from 'react'
import { ArrowLeftIcon, ClockIcon, PlusIcon, TimerIcon, TrophyIcon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Switch } from '@ui/switch'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { billingMethods, billingOf, rateText, type BillingMethod, type GamingSessionType } from './gamingRules'
import { useMoney } from './useMoney'
import type { LoungeSetup } from './lounges'
import type { SessionTypeBody } from './setupThunks'
import { EditDeleteButtons } from '@ui/row-actions'

const methodIcons: Record<BillingMethod, typeof ClockIcon> = { per_hour: ClockIcon, per_minute: TimerIcon, per_game: TrophyIcon }

export function rateHelp(method: BillingMethod, perGameHelp: string): string {
  if (method === 'per_hour') return 'Bill = hours played × this rate'
  if (method === 'per_minute') return 'Bill = minutes played × this rate'
  return perGameHelp
}

interface TypeDialogProps {
  lounge: LoungeSetup
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: GamingSessionType | null
  saving: boolean
  onSave: (body: SessionTypeBody) => Promise<boolean>
}

function TypeDialog({ lounge, open, onOpenChange, editing, saving, onSave }: TypeDialogProps) {
  const { symbol } = useCurrency()
  const [name, setName] = React.useState('')
  const [method, setMethod] = React.useState<BillingMethod>('per_hour')
  const [rate, setRate] = React.useState('')
  const [description, setDescription] = React.useState('')
  const [active, setActive] = React.useState(true)
  React.useEffect(() => {
    if (!open) return
    setName(editing?.name ?? '')
    setMethod(editing?.billingMethod ?? 'per_hour')
    setRate(editing ? rateText(editing.rate) : '')
    setDescription(editing?.description ?? '')
    setActive(editing?.isActive ?? true)
  }, [open, editing])

  const ready = name.trim() !== '' && rate.trim() !== ''
  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!ready || saving) return
    const body: SessionTypeBody = { name: name.trim(), billingMethod: method, rate: Number(rate), description: description.trim(), isActive: active }
    if (await onSave(body)) onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Session Type' : 'Add Session Type'}</DialogTitle>
          <DialogDescription className="sr-only">Session type details</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="session-type-name">Name *</Label>
            <Input id="session-type-name" placeholder={lounge.typeNamePlaceholder} value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="grid gap-2">
            <span className="text-sm font-medium">Billing Method *</span>
            <div className="grid grid-cols-3 gap-2" role="radiogroup" aria-label="Billing Method">
              {billingMethods.map((m) => {
                const Icon = methodIcons[m.value]
                return (
                  <button
                    key={m.value}
                    type="button"
                    role="radio"
                    aria-checked={method === m.value}
                    className={cn(
                      'flex flex-col items-center gap-1 rounded-md border border-border px-2 py-2 text-sm',
                      method === m.value && 'border-[#1e40af] bg-blue-50 text-[#1e40af] dark:bg-blue-950/40',
                    )}
                    onClick={() => setMethod(m.value)}
                  >
                    <Icon className="size-4" aria-hidden />
                    {m.label}
                  </button>
                )
              })}
            </div>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="session-type-rate">{`Rate (${symbol.trim()}) * — ${billingOf(method).label}`}</Label>
            <Input
              id="session-type-rate"
              type="number"
              min={0}
              step={0.01}
              placeholder="e.g. 100"
              value={rate}
              onChange={(e) => setRate(e.target.value)}
            />
            <p className="text-xs text-muted-foreground">{rateHelp(method, lounge.perGameHelp)}</p>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="session-type-description">Description</Label>
            <Textarea
              id="session-type-description"
              placeholder="Optional description"
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />
          </div>
          <div className="flex items-center gap-3">
            <Switch id="session-type-active" checked={active} onCheckedChange={setActive} />
            <Label htmlFor="session-type-active">Active (available when starting sessions)</Label>
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!ready || saving}>
              {saving ? 'Saving...' : editing ? 'Save Changes' : 'Add Type'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export function SessionTypesPage({ lounge }: { lounge: LoungeSetup }) {
  const formatMoney = useMoney()
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { thunks } = lounge
  const types = useAppSelector(lounge.sessionTypes)
  const loading = useAppSelector(lounge.sessionTypesLoading)
  const saving = useAppSelector(lounge.actionLoading)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<GamingSessionType | null>(null)
  const [removing, setRemoving] = React.useState<GamingSessionType | null>(null)

  const reload = React.useCallback(() => void dispatch(thunks.fetchSessionTypes()), [dispatch, thunks])
  React.useEffect(reload, [reload])

  const save = async (body: SessionTypeBody) => {
    const result = editing
      ? await dispatch(thunks.updateSessionType({ id: editing.id, ...body }))
      : await dispatch(thunks.createSessionType(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to save')
      return false
    }
    toast.success(editing ? 'Session type updated' : 'Session type added')
    reload()
    return true
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(thunks.deleteSessionType(removing.id))
    setRemoving(null)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Session type deleted')
      reload()
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to delete')
    }
  }

  const columns: DataTableColumn<GamingSessionType>[] = [
    {
      header: 'Name',
      render: (t) => (
        <div>
          <p className="font-medium text-foreground">{t.name}</p>
          {t.description ? <p className="text-xs text-muted-foreground">{t.description}</p> : null}
        </div>
      ),
    },
    {
      header: 'Billing',
      render: (t) => {
        const m = billingOf(t.billingMethod)
        const Icon = methodIcons[m.value]
        return (
          <div className="flex items-center gap-2 text-sm">
            <Icon className="size-4 text-muted-foreground" aria-hidden />
            <span>{m.label}</span>
            <span className="font-medium">{`${formatMoney(t.rate)}${m.unit}`}</span>
          </div>
        )
      },
    },
    {
      header: 'Status',
      render: (t) => (
        <span
          className={cn(
            'rounded-full px-2 py-0.5 text-xs font-medium',
            t.isActive ? 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300' : 'bg-muted text-muted-foreground',
          )}
        >
          {t.isActive ? 'Active' : 'Inactive'}
        </span>
      ),
    },
    {
      header: 'Actions',
      className: 'w-28 text-right',
      render: (t) => (
        <EditDeleteButtons
          name={t.name}
          onEdit={() => {
            setEditing(t)
            setDialogOpen(true)
          }}
          onDelete={() => setRemoving(t)}
        />
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Session Types</h1>
          <p className="text-sm text-muted-foreground">Define how each session is billed — per hour, per minute, or per game</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => navigate(lounge.tablesRoute)}>
            <ArrowLeftIcon />
            Back
          </Button>
          <Button
            onClick={() => {
              setEditing(null)
              setDialogOpen(true)
            }}
          >
            <PlusIcon />
            Add Session Type
          </Button>
        </div>
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={types}
          loading={loading && types.length === 0}
          emptyMessage="No session types yet. Add your first type to start billing sessions."
          keyExtractor={(t) => t.id}
        />
      </div>
      <TypeDialog lounge={lounge} open={dialogOpen} onOpenChange={setDialogOpen} editing={editing} saving={saving} onSave={save} />
      <Dialog open={!!removing} onOpenChange={(open) => !open && setRemoving(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Delete Session Type</DialogTitle>
            <DialogDescription>
              Delete <strong>{removing?.name}</strong>? Existing sessions using this type will not be affected.
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" disabled={saving} onClick={() => setRemoving(null)}>
              Cancel
            </Button>
            <Button variant="destructive" disabled={saving} onClick={() => void confirmDelete()}>
              {saving ? 'Deleting...' : 'Delete'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
