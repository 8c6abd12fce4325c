// "/affiliate/businesses": the businesses referred to or added by the affiliate, and the form adding one.
import * as React from 'react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { ListTable, TableCell, TableRow } from '@ui/table'
import { createAffiliateBusiness, fetchMyBusinesses, selectAffiliate, usd, type NewAffiliateBusiness } from './affiliateSlice'

const emptyForm: NewAffiliateBusiness = { name: '', ownerName: '', email: '', phone: '', businessTypeId: '', country: '', password: '' }

/** Whether the form may be sent. */
export function businessFormReady(form: NewAffiliateBusiness): boolean {
  return form.name.trim() !== '' && form.ownerName.trim() !== '' && form.email.trim() !== '' && form.password.length >= 8
}

function AddBusinessDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (o: boolean) => void }) {
  const dispatch = useAppDispatch()
  const { saving } = useAppSelector(selectAffiliate)
  const [form, setForm] = React.useState(emptyForm)
  const [types, setTypes] = React.useState<{ id: string; name: string }[]>([])
  React.useEffect(() => {
    if (!open) return
    setForm(emptyForm)
    let live = true
    apiFetch('/user/business-types')
      .then((res) => res.json())
      .then((body: { data?: unknown }) => {
        if (live && Array.isArray(body?.data)) setTypes(body.data as { id: string; name: string }[])
      })
      .catch(() => undefined)
    return () => {
      live = false
    }
  }, [open])
  const field = (key: keyof NewAffiliateBusiness) => ({
    value: form[key],
    onChange: (e: React.ChangeEvent<HTMLInputElement | HTMLSelectElement>) => setForm((f) => ({ ...f, [key]: e.target.value })),
  })

  const save = async () => {
    if (!businessFormReady(form)) {
      toast.error('Business name, owner name, email, and an 8+ character password are required')
      return
    }
    const result = await dispatch(createAffiliateBusiness(form))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Business created successfully')
      onOpenChange(false)
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to create business')
    }
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Add Business</DialogTitle>
        </DialogHeader>
        <div className="grid gap-3">
          {(
            [
              ['name', 'Business Name', 'text'],
              ['ownerName', 'Owner Name', 'text'],
              ['email', 'Owner Email', 'email'],
              ['phone', 'Phone', 'tel'],
            ] as const
          ).map(([key, label, type]) => (
            <div key={key} className="grid gap-1">
              <Label htmlFor={`biz-${key}`}>{label}</Label>
              <Input id={`biz-${key}`} type={type} {...field(key)} />
            </div>
          ))}
          <div className="grid gap-1">
            <Label htmlFor="biz-type">Business Type</Label>
            <select id="biz-type" className="h-9 rounded-md border bg-background px-2" {...field('businessTypeId')}>
              <option value="">Select type</option>
              {types.map((t) => (
                <option key={t.id} value={t.id}>
                  {t.name}
                </option>
              ))}
            </select>
          </div>
          <div className="grid gap-1">
            <Label htmlFor="biz-country">Country</Label>
            <Input id="biz-country" {...field('country')} />
          </div>
          <div className="grid gap-1">
            <Label htmlFor="biz-password">Set Login Password</Label>
            <Input id="biz-password" type="password" autoComplete="new-password" placeholder="8+ characters" {...field('password')} />
            <p className="text-xs text-muted-foreground">The business owner will log in with this email and password.</p>
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={saving} onClick={() => void save()}>
            {saving ? 'Creating…' : 'Create Business'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export default function AffiliateBusinessesPage() {
  const dispatch = useAppDispatch()
  const { businesses, answered } = useAppSelector(selectAffiliate)
  const [adding, setAdding] = React.useState(false)
  React.useEffect(() => {
    void dispatch(fetchMyBusinesses())
  }, [dispatch])

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="My Businesses"
        line="Businesses you've referred or added directly."
        action={<Button onClick={() => setAdding(true)}>Add Business</Button>}
      />
      <ListTable
        heads={['Business', 'Owner', 'Status', 'Signup Date', 'Commission Earned']}
        loading={!answered.businesses}
        rows={businesses}
        empty="No businesses yet — add one or share your referral link."
        row={(b) => (
          <TableRow key={b.id}>
            <TableCell>{b.name}</TableCell>
            <TableCell>
              <p>{b.ownerName}</p>
              <p className="text-xs text-muted-foreground">{b.email}</p>
            </TableCell>
            <TableCell>
              <span
                className={`rounded-full px-2 py-0.5 text-xs font-medium ${b.status === 'Active' ? 'bg-green-100 text-green-800' : 'bg-muted text-muted-foreground'}`}
              >
                {b.status}
              </span>
            </TableCell>
            <TableCell>{b.signupDate ? new Date(b.signupDate).toLocaleDateString() : '—'}</TableCell>
            <TableCell>{usd(b.commissionEarned)}</TableCell>
          </TableRow>
        )}
      />
      <AddBusinessDialog open={adding} onOpenChange={setAdding} />
    </div>
  )
}
