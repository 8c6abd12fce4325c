// "/super-admin/affiliate": affiliate applications, affiliates and payout requests (the super-admin only).
import * as React from 'react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { ListTable, TableCell, TableRow } from '@ui/table'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import {
  approveAffiliateApplication,
  fetchAffiliateApplications,
  fetchAffiliatePayoutRequests,
  fetchAffiliates,
  markAffiliatePayoutPaid,
  rejectAffiliateApplication,
  rejectAffiliatePayout,
  selectAffiliateAdmin,
  setAffiliateStatus,
  type AffiliateApplication,
} from './affiliateAdminSlice'

const usd = (n: number) => `$${(Number(n) || 0).toFixed(2)}`
const pill = (text: string, colour: string) => <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${colour}`}>{text}</span>
const yellow = 'bg-yellow-100 text-yellow-800'
const green = 'bg-green-100 text-green-800'
const red = 'bg-red-100 text-red-800'
const grey = 'bg-muted text-muted-foreground'

/** The approval's request, or the refusal shown instead of sending one. */
export function approvalArgs(app: AffiliateApplication, email: string, password: string) {
  if (!email.trim() || password.length < 8) return { error: 'Email and an 8+ character password are required' } as const
  return { args: { id: app.id, email: email.trim(), password, fullName: app.name, ...(app.phone ? { phone: app.phone } : {}) } } as const
}

function ApproveDialog({ app, onClose }: { app: AffiliateApplication | null; onClose: () => void }) {
  const dispatch = useAppDispatch()
  const { saving } = useAppSelector(selectAffiliateAdmin)
  const [email, setEmail] = React.useState('')
  const [password, setPassword] = React.useState('')
  React.useEffect(() => {
    setEmail(app?.email ?? '')
    setPassword('')
  }, [app])
  const approve = async () => {
    if (!app) return
    const checked = approvalArgs(app, email, password)
    if ('error' in checked) {
      toast.error(checked.error)
      return
    }
    const result = await dispatch(approveAffiliateApplication(checked.args))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Affiliate approved and account created')
      onClose()
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to approve application')
    }
  }
  return (
    <Dialog open={app !== null} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Approve Affiliate — {app?.name}</DialogTitle>
        </DialogHeader>
        <div className="grid gap-4">
          <div className="grid gap-2">
            <Label htmlFor="approve-email">Login Email</Label>
            <Input id="approve-email" type="email" value={email} onChange={(e) => setEmail(e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="approve-password">Set Password</Label>
            <Input
              id="approve-password"
              type="password"
              placeholder="8+ characters"
              autoComplete="new-password"
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          </div>
        </div>
        <DialogFooter>
          <Button disabled={saving} onClick={() => void approve()}>
            {saving ? 'Creating…' : 'Approve & Create Account'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

/** Runs an action and toasts its success text or its rejection text. */
async function toasted(run: () => Promise<{ meta: { requestStatus: string }; payload?: unknown }>, success: string, fallback: string) {
  const result = await run()
  if (result.meta.requestStatus === 'fulfilled') toast.success(success)
  else toast.error((result.payload as string | undefined) || fallback)
}

/** A small button that sends one request and toasts how it went. */
function RequestButton({
  label,
  outline,
  run,
  success,
  failure,
}: {
  label: string
  outline?: boolean
  run: () => Promise<{ meta: { requestStatus: string }; payload?: unknown }>
  success: string
  failure: string
}) {
  return (
    <Button size="sm" variant={outline ? 'outline' : undefined} onClick={() => void toasted(run, success, failure)}>
      {label}
    </Button>
  )
}

export default function AffiliateAdminPage() {
  const dispatch = useAppDispatch()
  const { applications, affiliates, payoutRequests, loading } = useAppSelector(selectAffiliateAdmin)
  const [tab, setTab] = React.useState('applications')
  const [approving, setApproving] = React.useState<AffiliateApplication | null>(null)
  React.useEffect(() => {
    if (tab === 'applications') void dispatch(fetchAffiliateApplications(undefined))
    else if (tab === 'affiliates') void dispatch(fetchAffiliates())
    else void dispatch(fetchAffiliatePayoutRequests(undefined))
  }, [dispatch, tab])
  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Affiliate Program" line="Review applications, manage affiliates, and process payouts." />
      <Tabs value={tab} onValueChange={setTab}>
        <TabsList>
          <TabsTrigger value="applications">Applications</TabsTrigger>
          <TabsTrigger value="affiliates">Affiliates</TabsTrigger>
          <TabsTrigger value="payouts">Payouts</TabsTrigger>
        </TabsList>
        <TabsContent value="applications">
          <ListTable
            heads={['Name', 'Email', 'Phone', 'Status', 'Actions']}
            loading={loading}
            rows={applications}
            empty="No applications yet."
            row={(a) => (
              <TableRow key={a.id}>
                <TableCell>{a.name}</TableCell>
                <TableCell>{a.email}</TableCell>
                <TableCell>{a.phone || '—'}</TableCell>
                <TableCell>{pill(a.status, a.status === 'Pending' ? yellow : a.status === 'Approved' ? green : red)}</TableCell>
                <TableCell>
                  {a.status === 'Pending' && (
                    <div className="flex gap-2">
                      <Button size="sm" onClick={() => setApproving(a)}>
                        Approve
                      </Button>
                      <RequestButton
                        outline
                        label="Reject"
                        run={() => dispatch(rejectAffiliateApplication({ id: a.id }))}
                        success="Application rejected"
                        failure="Failed to reject application"
                      />
                    </div>
                  )}
                </TableCell>
              </TableRow>
            )}
          />
        </TabsContent>
        <TabsContent value="affiliates">
          <ListTable
            heads={['Name', 'Email', 'Rate', 'Balance', 'Status', 'Actions']}
            loading={loading}
            rows={affiliates}
            empty="No affiliates yet."
            row={(a) => (
              <TableRow key={a.id}>
                <TableCell>{a.fullName}</TableCell>
                <TableCell>{a.email}</TableCell>
                <TableCell>{a.commissionRate}%</TableCell>
                <TableCell>{usd(a.balance)}</TableCell>
                <TableCell>{pill(a.status, a.status === 'active' ? green : grey)}</TableCell>
                <TableCell>
                  <RequestButton
                    outline
                    label={a.status === 'active' ? 'Suspend' : 'Reactivate'}
                    run={() => dispatch(setAffiliateStatus({ id: a.id, status: a.status === 'active' ? 'suspended' : 'active' }))}
                    success="Affiliate status updated"
                    failure="Failed to update affiliate status"
                  />
                </TableCell>
              </TableRow>
            )}
          />
        </TabsContent>
        <TabsContent value="payouts">
          <ListTable
            heads={['Affiliate', 'Amount', 'Status', 'Actions']}
            loading={loading}
            rows={payoutRequests}
            empty="No payout requests yet."
            row={(p) => (
              <TableRow key={p.id}>
                <TableCell>{p.affiliateUser?.fullName || '—'}</TableCell>
                <TableCell>{usd(p.amount)}</TableCell>
                <TableCell>{pill(p.status, p.status === 'pending' ? yellow : p.status === 'paid' ? green : red)}</TableCell>
                <TableCell>
                  {p.status === 'pending' && (
                    <div className="flex gap-2">
                      <RequestButton
                        label="Mark Paid"
                        run={() => dispatch(markAffiliatePayoutPaid({ id: p.id }))}
                        success="Payout marked as paid"
                        failure="Failed to mark payout as paid"
                      />
                      <RequestButton
                        outline
                        label="Reject"
                        run={() => dispatch(rejectAffiliatePayout({ id: p.id }))}
                        success="Payout request rejected"
                        failure="Failed to reject payout request"
                      />
                    </div>
                  )}
                </TableCell>
              </TableRow>
            )}
          />
        </TabsContent>
      </Tabs>
      <ApproveDialog app={approving} onClose={() => setApproving(null)} />
    </div>
  )
}
