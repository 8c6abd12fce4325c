// "/affiliate/payouts": the balance, the payout request and the past requests.
import * as React from 'react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { PageHeader } from '@ui/page-header'
import { ListTable, TableCell, TableRow } from '@ui/table'
import {
  fetchAffiliateDashboard,
  fetchAffiliatePayouts,
  payoutButton,
  requestAffiliatePayout,
  selectAffiliate,
  usd,
} from './affiliateSlice'

const statusColour = (status: string) =>
  status === 'pending' ? 'bg-yellow-100 text-yellow-800' : status === 'paid' ? 'bg-green-100 text-green-800' : 'bg-red-100 text-red-800'

export default function AffiliatePayoutsPage() {
  const dispatch = useAppDispatch()
  const { balance, payouts, saving, answered } = useAppSelector(selectAffiliate)
  React.useEffect(() => {
    void dispatch(fetchAffiliateDashboard({}))
    void dispatch(fetchAffiliatePayouts())
  }, [dispatch])
  const button = payoutButton(balance, payouts, saving)

  const request = async () => {
    const result = await dispatch(requestAffiliatePayout())
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Payout requested')
      void dispatch(fetchAffiliateDashboard({}))
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to request payout')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Payouts" line="Request a payout of your accrued commission balance." />
      <div className="flex flex-wrap items-center justify-between gap-4 rounded-lg border p-4" role="group" aria-label="Available Balance">
        <div>
          <p className="text-sm text-muted-foreground">Available Balance</p>
          <p className="text-2xl font-semibold">{usd(balance)}</p>
        </div>
        <Button disabled={button.disabled} onClick={() => void request()}>
          {button.label}
        </Button>
      </div>
      <ListTable
        heads={['Requested', 'Amount', 'Status', 'Notes']}
        loading={!answered.payouts}
        rows={payouts}
        empty="No payout requests yet."
        row={(p) => (
          <TableRow key={p.id}>
            <TableCell>{new Date(p.createdAt).toLocaleDateString()}</TableCell>
            <TableCell>{usd(p.amount)}</TableCell>
            <TableCell>
              <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${statusColour(p.status)}`}>{p.status}</span>
            </TableCell>
            <TableCell>{p.adminNotes || '—'}</TableCell>
          </TableRow>
        )}
      />
    </div>
  )
}
