// The rider's landing page: counts of the orders assigned to them.
import { useEffect } from 'react'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { PageHeader } from '@ui/page-header'
import { fetchRiderDashboard, selectRider } from './riderSlice'
import { pickupNote, riderName, zeroDashboard } from './riderRules'

export default function RiderDashboardPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const d = useAppSelector(selectRider).dashboard ?? zeroDashboard
  useEffect(() => {
    dispatch(fetchRiderDashboard())
  }, [dispatch])
  const note = pickupNote(d)
  const cards = [
    { label: 'Assigned', value: d.assigned },
    { label: 'Out for Delivery', value: d.outForDelivery },
    { label: 'Delivered', value: d.delivered },
    { label: 'Total', value: d.total },
  ]
  return (
    <div className="space-y-6 p-6">
      <PageHeader title="My Dashboard" line={`Welcome back, ${riderName(user)} — here's your delivery overview`} />
      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        {cards.map((c) => (
          <section key={c.label} className="rounded-lg border border-border bg-card p-4" aria-label={c.label}>
            <p className="text-sm text-muted-foreground">{c.label}</p>
            <p className="text-2xl font-semibold text-foreground">{c.value}</p>
          </section>
        ))}
      </div>
      <div className="rounded-lg border border-border bg-card p-4 text-sm">
        <p>
          You have <strong>{note.count}</strong>
          {note.noun} ready for pickup{note.rest}
        </p>
        <p className="text-muted-foreground">Go to My Deliveries to manage your active orders.</p>
      </div>
    </div>
  )
}
