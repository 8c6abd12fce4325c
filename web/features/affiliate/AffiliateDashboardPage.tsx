// "/affiliate": balance, paid out and the commission ledger, filtered by days and client.
import * as React from 'react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { ListTable, TableCell, TableRow } from '@ui/table'
import { fetchAffiliateDashboard, fetchMyBusinesses, selectAffiliate, usd } from './affiliateSlice'

const statusColour = (status: string) =>
  status === 'accrued' ? 'bg-yellow-100 text-yellow-800' : status === 'paid' ? 'bg-green-100 text-green-800' : 'bg-red-100 text-red-800'

export function Tile({ label, amount }: { label: string; amount: number }) {
  return (
    <div className="rounded-lg border p-4" role="group" aria-label={label}>
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="text-2xl font-semibold">{usd(amount)}</p>
    </div>
  )
}

export default function AffiliateDashboardPage() {
  const dispatch = useAppDispatch()
  const { balance, totalPaidOut, ledger, businesses, answered } = useAppSelector(selectAffiliate)
  const [from, setFrom] = React.useState('')
  const [to, setTo] = React.useState('')
  const [businessId, setBusinessId] = React.useState('')
  React.useEffect(() => {
    void dispatch(fetchMyBusinesses())
  }, [dispatch])
  React.useEffect(() => {
    void dispatch(fetchAffiliateDashboard({ from, to, businessId }))
  }, [dispatch, from, to, businessId])

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Affiliate Dashboard" line="Track your referred businesses and commission earnings." />
      <div className="grid gap-4 sm:grid-cols-2">
        <Tile label="Available Balance" amount={balance} />
        <Tile label="Total Paid Out" amount={totalPaidOut} />
      </div>
      <div className="flex flex-wrap items-end gap-4">
        <div className="grid gap-1">
          <Label htmlFor="ledger-from">From</Label>
          <Input id="ledger-from" type="date" value={from} onChange={(e) => setFrom(e.target.value)} />
        </div>
        <div className="grid gap-1">
          <Label htmlFor="ledger-to">To</Label>
          <Input id="ledger-to" type="date" value={to} onChange={(e) => setTo(e.target.value)} />
        </div>
        <div className="grid gap-1">
          <Label htmlFor="ledger-client">Client</Label>
          <select
            id="ledger-client"
            className="h-9 rounded-md border bg-background px-2"
            value={businessId}
            onChange={(e) => setBusinessId(e.target.value)}
          >
            <option value="">All clients</option>
            {businesses.map((b) => (
              <option key={b.id} value={b.id}>
                {b.name}
              </option>
            ))}
          </select>
        </div>
      </div>
      <ListTable
        heads={['Date', 'Client', 'Payment', 'Commission', 'Status']}
        loading={!answered.ledger}
        rows={ledger}
        empty="No commission earned yet."
        row={(row) => (
          <TableRow key={row.id}>
            <TableCell>{new Date(row.createdAt).toLocaleDateString()}</TableCell>
            <TableCell>{row.business?.name || '—'}</TableCell>
            <TableCell>{usd(row.subscriptionAmount)}</TableCell>
            <TableCell>{usd(row.commissionAmount)}</TableCell>
            <TableCell>
              <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${statusColour(row.status)}`}>{row.status}</span>
            </TableCell>
          </TableRow>
        )}
      />
    </div>
  )
}
