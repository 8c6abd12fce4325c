// "/admin/gaming-ticket-rates": the duration presets offered when a ticket is created, with their prices.
import * as React from 'react'
import { ArrowLeftIcon, PlusIcon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Label } from '@ui/label'
import { EditDeleteButtons } from '@ui/row-actions'
import { Switch } from '@ui/switch'
import { RateFields } from './RateFields'
import {
  createGamingTicketRate,
  deleteGamingTicketRate,
  fetchGamingTicketRates,
  selectGamingTicketRates,
  updateGamingTicketRate,
  type RateBody,
} from './ticketSlices'
import { moneyIn, rateBodyOf, rateDraftOf, rateReady, type GamingTicketRate, type RateDraft } from './ticketRules'

function RateDialog({
  open,
  onOpenChange,
  editing,
  saving,
  onSave,
}: {
  open: boolean
  onOpenChange: (o: boolean) => void
  editing: GamingTicketRate | null
  saving: boolean
  onSave: (body: RateBody) => Promise<boolean>
}) {
  const { currency: businessCurrency } = useCurrency()
  const [draft, setDraft] = React.useState<RateDraft>(() => rateDraftOf(null))
  const [active, setActive] = React.useState(true)
  React.useEffect(() => {
    if (!open) return
    setDraft(rateDraftOf(editing))
    setActive(editing?.isActive ?? true)
  }, [open, editing])
  const ready = rateReady(draft)
  const submit = async () => {
    if (!ready || saving) return
    if (await onSave(rateBodyOf(draft, active))) onOpenChange(false)
  }
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Rate' : 'Add Rate'}</DialogTitle>
          <DialogDescription className="sr-only">A duration preset and its price</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
          <RateFields idPrefix="rate" draft={draft} onChange={setDraft} businessCurrency={businessCurrency} priceSymbol />
          <div className="flex items-center justify-between gap-4">
            <div>
              <Label htmlFor="rate-active">Active</Label>
              <p className="text-xs text-muted-foreground">Inactive rates won't show up when creating a new ticket</p>
            </div>
            <Switch id="rate-active" checked={active} onCheckedChange={setActive} />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={!ready || saving} onClick={() => void submit()}>
            {saving ? 'Saving...' : editing ? 'Save Changes' : 'Add Rate'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export default function GamingTicketRatesPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { currency: businessCurrency } = useCurrency()
  const { items, loading, actionLoading } = useAppSelector(selectGamingTicketRates)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<GamingTicketRate | null>(null)
  const [removing, setRemoving] = React.useState<GamingTicketRate | null>(null)
  const reload = React.useCallback(() => void dispatch(fetchGamingTicketRates()), [dispatch])
  React.useEffect(reload, [reload])

  const save = async (body: RateBody) => {
    const result = editing ? await dispatch(updateGamingTicketRate({ id: editing.id, ...body })) : await dispatch(createGamingTicketRate(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error('Failed to save')
      return false
    }
    toast.success(editing ? 'Rate updated' : 'Rate added')
    reload()
    return true
  }
  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteGamingTicketRate(removing.id))
    setRemoving(null)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Rate deleted')
      reload()
    } else {
      toast.error('Failed to delete')
    }
  }

  const columns: DataTableColumn<GamingTicketRate>[] = [
    { header: 'Label', render: (r) => <span className="font-medium">{r.label}</span> },
    { header: 'Duration', render: (r) => `${r.durationMinutes} min` },
    { header: 'Price', render: (r) => moneyIn(r.currency || businessCurrency, r.price) },
    {
      header: 'Status',
      render: (r) =>
        r.isActive ? (
          <span className="rounded-full bg-green-100 px-2 py-0.5 text-xs font-medium text-green-800 dark:bg-green-950/50 dark:text-green-300">Active</span>
        ) : (
          <span className="rounded-full bg-muted px-2 py-0.5 text-xs font-medium text-muted-foreground">Inactive</span>
        ),
    },
    {
      header: 'Actions',
      className: 'w-28 text-right',
      render: (r) => (
        <EditDeleteButtons
          name={r.label}
          onEdit={() => {
            setEditing(r)
            setDialogOpen(true)
          }}
          onDelete={() => setRemoving(r)}
        />
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex items-start gap-3">
          <Button variant="ghost" size="icon" aria-label="Back" onClick={() => navigate(-1)}>
            <ArrowLeftIcon />
          </Button>
          <div>
            <h1 className="text-2xl font-semibold text-foreground">Gaming Ticket Rates</h1>
            <p className="text-sm text-muted-foreground">
              Define duration presets (e.g. 1 Hour, 2 Hours) and their price — shown as a dropdown when creating a ticket
            </p>
          </div>
        </div>
        <Button
          onClick={() => {
            setEditing(null)
            setDialogOpen(true)
          }}
        >
          <PlusIcon />
          Add Rate
        </Button>
      </div>
      <DataTable columns={columns} data={items} loading={loading && items.length === 0} keyExtractor={(r) => r.id} emptyMessage="No gaming ticket rates configured yet." />
      <RateDialog open={dialogOpen} onOpenChange={setDialogOpen} editing={editing} saving={actionLoading} onSave={save} />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        title="Delete Rate"
        loading={actionLoading}
        description={
          <>
            Delete <strong>{removing?.label}</strong>? Existing tickets already created with this rate are unaffected.
          </>
        }
      />
    </div>
  )
}
