// "/admin/real-estate/deals": the agency's pipeline board. Deals are dragged between the business's
// columns with the browser's own drag and drop; a drop on the lost column asks for the reason first.
import * as React from 'react'
import { MoreHorizontalIcon, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { PageHeader } from '@ui/page-header'
import { useSingleFlight } from '@ui/use-single-flight'
import { cn } from '@ui/utils'
import { reportOutcome } from '../ListingPage'
import { fetchLeaseAgents, selectLeaseAgents } from '../leases/leasesSlice'
import { AddColumnDialog, DeleteColumnDialog, FinalizeLeaseDialog, LostDialog, NewDealDialog } from './DealDialogs'
import { boardLayout, dealBody, dealValueText, dropOrder, finalizeBody, leaseState, type Deal, type DealColumn, type DealForm, type FinalizeForm } from './dealRules'
import {
  createDeal,
  createDealColumn,
  createLeaseFromDeal,
  deleteDealColumn,
  fetchDealColumns,
  fetchDeals,
  moveDeal,
  selectDealColumns,
  selectDeals,
  selectDealsActionLoading,
  selectDealsLoading,
} from './dealsSlice'

function DealCard({ deal, currency, onDragStart, onFinalize }: { deal: Deal; currency: string; onDragStart: () => void; onFinalize: () => void }) {
  const lease = leaseState(deal)
  return (
    <div
      draggable
      onDragStart={(e) => {
        e.dataTransfer.setData('text/plain', deal.id)
        e.dataTransfer.effectAllowed = 'move'
        onDragStart()
      }}
      aria-label={`Deal ${deal.referenceNumber}`}
      className="cursor-grab space-y-1 rounded-md border border-border bg-background p-3 text-sm shadow-sm active:cursor-grabbing"
    >
      <div className="font-medium text-foreground">{deal.unit?.property?.title || deal.referenceNumber}</div>
      <div className="text-xs capitalize text-muted-foreground">{deal.dealType}</div>
      {deal.customer?.name && <div className="text-xs">{deal.customer.name}</div>}
      <div className="font-semibold">{dealValueText(deal, currency)}</div>
      {deal.agent?.fullName && (
        <div className="flex items-center gap-1.5 text-xs text-muted-foreground">
          <span className="flex size-5 items-center justify-center rounded-full bg-primary/10 text-[10px] font-semibold text-primary">
            {deal.agent.fullName.charAt(0).toUpperCase()}
          </span>
          {deal.agent.fullName}
        </div>
      )}
      {lease === 'finalize' && (
        <Button size="sm" variant="outline" className="mt-1 h-7 w-full text-xs" onClick={onFinalize}>
          Finalize lease →
        </Button>
      )}
      {lease === 'created' && <div className="pt-1 text-xs font-medium text-emerald-600 dark:text-emerald-400">Lease created</div>}
    </div>
  )
}

export default function DealsPage() {
  const dispatch = useAppDispatch()
  const { currency } = useCurrency()
  const columns = useAppSelector(selectDealColumns)
  const deals = useAppSelector(selectDeals)
  const loading = useAppSelector(selectDealsLoading)
  const creating = useAppSelector(selectDealsActionLoading)
  const customers = useAppSelector(selectCustomers)
  const agents = useAppSelector(selectLeaseAgents)
  const board = React.useMemo(() => boardLayout(columns, deals), [columns, deals])

  const dragged = React.useRef<Deal | null>(null)
  const [over, setOver] = React.useState<string | null>(null)
  const [menuOf, setMenuOf] = React.useState<string | null>(null)
  const [newDealColumn, setNewDealColumn] = React.useState<string | undefined | null>(null)
  const [addingColumn, setAddingColumn] = React.useState(false)
  const [deleting, setDeleting] = React.useState<DealColumn | null>(null)
  const [losing, setLosing] = React.useState<{ deal: Deal; column: DealColumn } | null>(null)
  const [finalizing, setFinalizing] = React.useState<Deal | null>(null)
  const leaseFlight = useSingleFlight()

  const loadDeals = React.useCallback(() => {
    void dispatch(fetchDeals(undefined)).then((r) => {
      if (fetchDeals.rejected.match(r)) toast.error(r.payload ?? 'Failed to load deals')
    })
  }, [dispatch])

  React.useEffect(() => {
    void dispatch(fetchDealColumns()).then((r) => {
      if (fetchDealColumns.rejected.match(r)) toast.error(r.payload ?? 'Failed to load pipeline columns')
    })
    loadDeals()
    void dispatch(fetchLeaseAgents())
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
  }, [dispatch, loadDeals])

  // A click anywhere closes an open column menu.
  React.useEffect(() => {
    if (!menuOf) return
    const close = () => setMenuOf(null)
    document.addEventListener('click', close)
    return () => document.removeEventListener('click', close)
  }, [menuOf])

  const move = async (deal: Deal, column: DealColumn, lostReason?: string) => {
    const order = dropOrder(board, column.id)
    const result = await dispatch(moveDeal({ id: deal.id, columnId: column.id, order, lostReason }))
    if (moveDeal.fulfilled.match(result)) {
      if (column.isWonStage) toast.success('Deal marked Won — commission logged for the agent')
    } else {
      toast.error('Failed to move deal')
    }
    loadDeals()
  }

  const drop = (column: DealColumn) => {
    setOver(null)
    const deal = dragged.current
    dragged.current = null
    if (!deal) return
    if (column.isLostStage) setLosing({ deal, column })
    else void move(deal, column)
  }

  const create = async (form: DealForm) => {
    const body = dealBody(form, currency, newDealColumn ?? undefined)
    await reportOutcome(
      () => dispatch(createDeal(body)).unwrap(),
      (made) => `Deal ${made.referenceNumber} created`,
      'Failed to create deal',
      () => {
        setNewDealColumn(null)
        loadDeals()
      },
    )
  }

  const addColumn = async (name: string) => {
    await reportOutcome(() => dispatch(createDealColumn({ name })).unwrap(), 'Column added', 'Failed to add column', () => setAddingColumn(false))
  }

  const removeColumn = async (column: DealColumn) => {
    setDeleting(null)
    const result = await dispatch(deleteDealColumn(column.id))
    if (deleteDealColumn.fulfilled.match(result)) toast.success('Column deleted')
    else toast.error(result.payload ?? 'Failed to delete column')
  }

  const finalize = (deal: Deal, form: FinalizeForm) =>
    void leaseFlight.run(async () => {
      const result = await dispatch(createLeaseFromDeal({ id: deal.id, body: finalizeBody(form) }))
      if (createLeaseFromDeal.fulfilled.match(result)) {
        toast.success('Lease created from deal')
        setFinalizing(null)
        loadDeals()
        return true
      }
      toast.error('Failed to create lease')
      return false
    })

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Deals & Pipeline"
        line="Drag deals across stages — Won deals auto-log agent commission"
        action={
          <Button onClick={() => setNewDealColumn(undefined)}>
            <PlusIcon /> New Deal
          </Button>
        }
      />
      {loading && columns.length === 0 ? (
        <p className="text-sm text-muted-foreground">Loading board…</p>
      ) : (
        <div className="flex gap-4 overflow-x-auto pb-4">
          {board.map(({ column, deals: inColumn }) => (
            <section
              key={column.id}
              aria-label={`Column ${column.name}`}
              onDragOver={(e) => {
                e.preventDefault()
                e.dataTransfer.dropEffect = 'move'
                if (over !== column.id) setOver(column.id)
              }}
              onDragLeave={() => setOver((o) => (o === column.id ? null : o))}
              onDrop={(e) => {
                e.preventDefault()
                drop(column)
              }}
              className={cn(
                'flex w-72 shrink-0 flex-col gap-2 rounded-lg border border-border bg-muted/40 p-3',
                over === column.id && 'border-primary bg-primary/5',
                column.isWonStage && 'border-t-4 border-t-emerald-500',
                column.isLostStage && 'border-t-4 border-t-red-500',
              )}
            >
              <header className="relative flex items-center justify-between">
                <h2 className="text-sm font-semibold">
                  {column.name} <span className="ml-1 rounded-full bg-background px-2 py-0.5 text-xs text-muted-foreground">{inColumn.length}</span>
                </h2>
                {!column.isWonStage && !column.isLostStage && (
                  <button
                    type="button"
                    aria-label={`Menu of ${column.name}`}
                    className="rounded p-1 text-muted-foreground hover:bg-accent"
                    onClick={(e) => {
                      e.stopPropagation()
                      setMenuOf((m) => (m === column.id ? null : column.id))
                    }}
                  >
                    <MoreHorizontalIcon className="size-4" />
                  </button>
                )}
                {menuOf === column.id && (
                  <div role="menu" className="absolute right-0 top-7 z-10 rounded-md border border-border bg-popover p-1 shadow-md">
                    <button
                      type="button"
                      role="menuitem"
                      className="w-full rounded px-3 py-1.5 text-left text-sm text-red-600 hover:bg-accent"
                      onClick={() => {
                        setMenuOf(null)
                        setDeleting(column)
                      }}
                    >
                      Delete
                    </button>
                  </div>
                )}
              </header>
              {inColumn.map((deal) => (
                <DealCard
                  key={deal.id}
                  deal={deal}
                  currency={currency}
                  onDragStart={() => {
                    dragged.current = deal
                  }}
                  onFinalize={() => setFinalizing(deal)}
                />
              ))}
              <button
                type="button"
                className="mt-1 flex items-center gap-1 text-left text-xs font-medium text-primary hover:underline"
                onClick={() => setNewDealColumn(column.id)}
              >
                <PlusIcon className="size-3" /> Add deal
              </button>
            </section>
          ))}
          <button
            type="button"
            className="flex h-24 w-56 shrink-0 items-center justify-center rounded-lg border-2 border-dashed border-border text-sm text-muted-foreground hover:bg-accent"
            onClick={() => setAddingColumn(true)}
          >
            <PlusIcon className="mr-1 size-4" /> Add column
          </button>
        </div>
      )}

      <NewDealDialog
        open={newDealColumn !== null}
        onOpenChange={(o) => !o && setNewDealColumn(null)}
        customers={customers}
        agents={agents}
        creating={creating}
        onCreate={create}
      />
      <AddColumnDialog open={addingColumn} onClose={() => setAddingColumn(false)} onAdd={addColumn} />
      <DeleteColumnDialog open={deleting !== null} onClose={() => setDeleting(null)} onDelete={() => deleting && void removeColumn(deleting)} />
      <LostDialog
        open={losing !== null}
        onClose={() => setLosing(null)}
        onConfirm={(reason) => {
          const target = losing
          setLosing(null)
          if (target) void move(target.deal, target.column, reason || undefined)
        }}
      />
      <FinalizeLeaseDialog deal={finalizing} busy={leaseFlight.busy} onClose={() => setFinalizing(null)} onCreate={finalize} />
    </div>
  )
}
