// The ticket dialog: the list's copy at once, the full ticket once loaded; parts, charges, the payment
// summary, collecting, assignment, status buttons, delete and the receipt.
import { useState } from 'react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { deleteTicket, selectAdminTickets, updateTicket, type TicketChange } from './adminTicketsSlice'
import { LineTable } from './LineTable'
import { StatusBadge } from './StatusBadge'
import {
  PRIORITY_COLORS,
  readableColor,
  SETTLED,
  chargeAmount,
  chargesTotal,
  collect,
  maskedLock,
  outstanding,
  partsTotal,
  revealedLock,
  statusNames,
  toNumber,
  type RepairTicket,
  type TicketStatus,
} from './ticketRules'
import { toastRefusal } from '@ui/refusal-toast'

interface Props {
  ticket: RepairTicket | null
  statuses: TicketStatus[]
  role: string
  onClose: () => void
  onChanged: () => void
  onPrint: (ticket: RepairTicket) => void
}

function Fact({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div>
      <div className="text-xs text-muted-foreground">{label}</div>
      <div className="text-sm">{children}</div>
    </div>
  )
}

export function TicketDetailDialog({ ticket, statuses, role, onClose, onChanged, onPrint }: Props) {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const { detailLoading, actionLoading, staffList } = useAppSelector(selectAdminTickets)
  const [collecting, setCollecting] = useState(false)
  const [amount, setAmount] = useState('')
  const [statusMessage, setStatusMessage] = useState<string | null>(null)
  const [showLock, setShowLock] = useState(false)
  const [deleting, setDeleting] = useState(false)
  const desk = role === 'admin' || role === 'staff'

  const close = () => {
    setCollecting(false)
    setAmount('')
    setStatusMessage(null)
    setShowLock(false)
    onClose()
  }

  if (!ticket) return null
  const parts = partsTotal(ticket.products)
  const charges = chargesTotal(ticket.miscCharges, parts)
  const due = outstanding(ticket)

  const change = async (fields: TicketChange, failure: string) => {
    const result = await dispatch(updateTicket({ id: ticket.id, ...fields }))
    if (updateTicket.rejected.match(result)) {
      toast.error(result.payload && result.payload !== 'Failed to update ticket' ? result.payload : failure)
      return false
    }
    onChanged()
    return true
  }

  const collectNow = async () => {
    const value = Number.parseFloat(amount)
    if (!(value > 0)) return
    const { advance, collected, excess } = collect(ticket, value)
    if (await change({ advancePayment: advance }, 'Failed to collect payment')) {
      if (excess > 0) toast.warning(`Collected ${fmt(collected)}; ${fmt(excess)} was more than was due`)
      else toast.success(`Collected ${fmt(collected)}`)
      setCollecting(false)
      setAmount('')
    }
  }

  const markPaid = async () => {
    if (await change({ advancePayment: toNumber(ticket.estimatedCost) }, 'Failed to update payment')) {
      setCollecting(false)
      setAmount('')
    }
  }

  const setStatus = async (name: string) => {
    if (name === 'Completed' && due > SETTLED) {
      setStatusMessage(`Cannot mark as Completed — outstanding balance of ${fmt(due)} must be collected first.`)
      return
    }
    setStatusMessage(null)
    const result = await dispatch(updateTicket({ id: ticket.id, status: name }))
    if (updateTicket.rejected.match(result)) {
      toast.error(result.payload && result.payload !== 'Failed to update ticket' ? result.payload : 'Failed to update status')
      return
    }
    onChanged()
  }

  const confirmDelete = async () => {
    const result = await dispatch(deleteTicket(ticket.id))
    if (deleteTicket.rejected.match(result)) {
      toastRefusal('Failed to delete ticket', result.payload)
      return
    }
    toast.success('Ticket deleted')
    setDeleting(false)
    close()
    onChanged()
  }

  const device = ticket.deviceRef?.name
    ? `${ticket.deviceRef.name}${ticket.deviceRef.model ? ` — ${ticket.deviceRef.model}` : ''}`
    : ticket.deviceType || '—'
  const lock = showLock ? revealedLock(ticket) : maskedLock(ticket)

  return (
    <>
      <Dialog open onOpenChange={(open) => !open && close()}>
        <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
          <DialogHeader>
            <DialogTitle>{ticket.ticketNumber}</DialogTitle>
          </DialogHeader>
          <div className="flex flex-wrap items-center gap-3 text-sm">
            <StatusBadge name={ticket.status} statuses={statuses} />
            <span style={{ color: readableColor(PRIORITY_COLORS[ticket.priority ?? 'Normal']) }}>Priority: {ticket.priority ?? 'Normal'}</span>
            {detailLoading && <span className="text-muted-foreground">Loading details...</span>}
          </div>
          <div className="grid grid-cols-2 gap-3">
            <Fact label="Customer">{ticket.customerName || '—'}</Fact>
            <Fact label="Phone">{ticket.customerPhone || '—'}</Fact>
            <Fact label="Manufacturer">{ticket.manufacturerRef?.name || '—'}</Fact>
            <Fact label="Device">{device}</Fact>
            <Fact label="Brand & Model">{[ticket.brand, ticket.model].filter(Boolean).join(' ') || '—'}</Fact>
            <Fact label="Location">{ticket.physicalLocation || '—'}</Fact>
            <Fact label="Expected Completion">{ticket.expectedCompletion?.slice(0, 10) || '—'}</Fact>
            {ticket.warrantyDays ? <Fact label="Warranty">{`${ticket.warrantyDays} Days`}</Fact> : null}
            {lock && (
              <Fact label="Lock">
                <span className="font-mono">{lock}</span>{' '}
                {ticket.lockCode && (
                  <Button size="sm" variant="ghost" onClick={() => setShowLock(!showLock)}>
                    {showLock ? 'Hide' : 'Show'}
                  </Button>
                )}
              </Fact>
            )}
          </div>
          <Fact label="Issue Description">{ticket.issue || '—'}</Fact>

          {(ticket.products?.length ?? 0) > 0 && (
            <section aria-label="Parts Used">
              <h3 className="mb-1 text-sm font-semibold">Parts Used</h3>
              <LineTable headings={['Product', 'Qty', 'Unit', 'Total']} totalLabel="Parts Total" total={fmt(parts)}>
                {ticket.products!.map((p, i) => (
                  <tr key={p.id ?? i}>
                    <td>{p.product?.name ?? '—'}</td>
                    <td>{toNumber(p.quantity)}</td>
                    <td>{fmt(toNumber(p.unitPrice))}</td>
                    <td>{fmt(toNumber(p.quantity) * toNumber(p.unitPrice))}</td>
                  </tr>
                ))}
              </LineTable>
            </section>
          )}
          {(ticket.miscCharges?.length ?? 0) > 0 && (
            <section aria-label="Misc Charges">
              <h3 className="mb-1 text-sm font-semibold">Misc Charges</h3>
              <LineTable headings={['Charge', 'Rate', 'Amount']} totalLabel="Charges Total" total={fmt(charges)}>
                {ticket.miscCharges!.map((c, i) => (
                  <tr key={i}>
                    <td>{c.name}</td>
                    <td>{c.type === 'percentage' ? `${toNumber(c.amount)}%` : fmt(toNumber(c.amount))}</td>
                    <td>{fmt(chargeAmount(c, parts))}</td>
                  </tr>
                ))}
              </LineTable>
            </section>
          )}

          <section aria-label="Payment Summary" className="space-y-1 rounded-md border border-border p-3 text-sm">
            <h3 className="font-semibold">Payment Summary</h3>
            {parts > 0 && <Row label="Parts Total" value={fmt(parts)} />}
            {charges > 0 && <Row label="Misc Charges" value={fmt(charges)} />}
            <Row label="Estimated Cost" value={fmt(toNumber(ticket.estimatedCost))} />
            <Row label="Advance Paid" value={fmt(toNumber(ticket.advancePayment))} />
            <Row label="Outstanding" value={due > 0 ? fmt(due) : 'Fully Paid'} />
            {desk && due > SETTLED && !collecting && (
              <Button size="sm" onClick={() => setCollecting(true)}>
                Collect Payment
              </Button>
            )}
            {desk && due > SETTLED && collecting && (
              <div className="flex flex-wrap items-center gap-2">
                <Input
                  aria-label="Amount to collect"
                  type="number"
                  min={0.01}
                  step={0.01}
                  max={due}
                  placeholder={due.toFixed(2)}
                  value={amount}
                  onChange={(e) => setAmount(e.target.value)}
                  className="w-32"
                />
                <Button size="sm" disabled={actionLoading} onClick={collectNow}>
                  {actionLoading ? 'Saving...' : 'Collect'}
                </Button>
                <Button size="sm" variant="outline" disabled={actionLoading} onClick={markPaid}>
                  Mark Fully Paid
                </Button>
                <Button size="sm" variant="ghost" aria-label="Close collecting" onClick={() => setCollecting(false)}>
                  ×
                </Button>
              </div>
            )}
          </section>

          <div className="space-y-1">
            <div className="text-xs text-muted-foreground">Assigned To</div>
            {desk ? (
              <select
                aria-label="Assigned To"
                className="rounded-md border border-border bg-background px-2 py-1 text-sm"
                value={ticket.assignedUserId ?? ''}
                onChange={(e) => void change({ assignedUserId: e.target.value || null }, 'Failed to assign staff')}
              >
                <option value="">Unassigned</option>
                {staffList.map((s) => (
                  <option key={s.id} value={s.id}>
                    {s.fullName}
                  </option>
                ))}
              </select>
            ) : (
              <div className="text-sm">{ticket.assignedUser?.name ?? 'Unassigned'}</div>
            )}
          </div>

          {desk && (
            <section aria-label="Update Status" className="space-y-2">
              <h3 className="text-sm font-semibold">Update Status</h3>
              <div className="flex flex-wrap gap-2">
                {statusNames(statuses).map((name) => (
                  <Button
                    key={name}
                    size="sm"
                    variant={name === ticket.status ? 'default' : 'outline'}
                    disabled={actionLoading}
                    title={name === 'Completed' && due > SETTLED ? `Outstanding balance ${fmt(due)} must be collected first` : undefined}
                    onClick={() => void setStatus(name)}
                  >
                    {name}
                  </Button>
                ))}
              </div>
              {statusMessage && (
                <p role="alert" className="text-sm text-red-600">
                  {statusMessage}
                </p>
              )}
            </section>
          )}

          <div className="flex flex-wrap justify-end gap-2 border-t border-border pt-3">
            {role !== 'technician' && (
              <Button variant="destructive" onClick={() => setDeleting(true)}>
                Delete Ticket
              </Button>
            )}
            <Button variant="outline" onClick={() => onPrint(ticket)}>
              Print Receipt
            </Button>
            <Button variant="outline" onClick={close}>
              Close
            </Button>
          </div>
        </DialogContent>
      </Dialog>
      <DeleteDialog
        open={deleting}
        onOpenChange={setDeleting}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Ticket"
        description={
          <>
            Are you sure you want to delete ticket <b>#{ticket.ticketNumber}</b>? This action cannot be undone.
          </>
        }
      />
    </>
  )
}

function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between">
      <span className="text-muted-foreground">{label}</span>
      <span>{value}</span>
    </div>
  )
}
