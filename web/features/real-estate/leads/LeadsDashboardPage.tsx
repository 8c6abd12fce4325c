// "/admin/leads/dashboard": the outreach figures of the business (leads, this week's mails, reply rate,
// follow-ups due), the leads most in need of a follow-up, and quick links.
import * as React from 'react'
import { Link, useNavigate } from 'react-router'
import { selectUser } from '@core/auth/authSlice'
import { useAppSelector } from '@core/store'
import { lastContactedText, type LeadsDashboard } from './leadRules'
import { fetchLeadsDashboard } from './leadsSlice'

const LEADS_PATH = '/admin/real-estate/leads'

function Tile({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-lg border border-border bg-card p-4" data-testid="tile">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-semibold text-foreground">{value}</p>
    </div>
  )
}

export default function LeadsDashboardPage() {
  const user = useAppSelector(selectUser)
  const navigate = useNavigate()
  const [figures, setFigures] = React.useState<LeadsDashboard | null>(null)
  const [loading, setLoading] = React.useState(true)

  React.useEffect(() => {
    let live = true
    fetchLeadsDashboard()
      .then((d) => live && setFigures(d))
      .catch(() => live && setFigures(null))
      .finally(() => live && setLoading(false))
    return () => {
      live = false
    }
  }, [])

  const shown = (n: number | undefined, suffix = '') => (loading || typeof n !== 'number' ? '—' : `${n}${suffix}`)
  const urgent = figures?.urgent ?? []

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">{`Great to have you here, ${user?.name || 'there'}`}</h1>
        <p className="text-sm text-muted-foreground">Your outreach performance at a glance.</p>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <Tile label="Total Leads" value={shown(figures?.totalLeads)} />
        <Tile label="Emails Sent (week)" value={shown(figures?.emailsSentWeek)} />
        <Tile label="Reply Rate" value={shown(figures?.replyRate, '%')} />
        <Tile label="Follow-ups Due" value={shown(figures?.followUpsDue)} />
      </div>
      <div className="grid gap-4 lg:grid-cols-3">
        <section className="rounded-lg border border-border bg-card p-4 lg:col-span-2" aria-labelledby="urgent-heading">
          <div className="mb-3 flex items-start justify-between gap-3">
            <div>
              <h2 id="urgent-heading" className="font-semibold text-foreground">
                Urgent Follow-ups
              </h2>
              <p className="text-sm text-muted-foreground">Leads that need your attention today.</p>
            </div>
            <Link to={LEADS_PATH} className="text-sm font-medium text-primary hover:underline">
              View all
            </Link>
          </div>
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading…</p>
          ) : urgent.length === 0 ? (
            <p className="text-sm text-muted-foreground">No follow-ups due. You're all caught up. 🎉</p>
          ) : (
            <ul className="grid gap-2">
              {urgent.map((lead) => (
                <li key={lead.id}>
                  <button
                    type="button"
                    className="flex w-full items-center justify-between gap-3 rounded-md border border-border px-3 py-2 text-left hover:bg-accent"
                    onClick={() => navigate(LEADS_PATH)}
                  >
                    <span>
                      <span className="block font-medium text-foreground">{lead.name}</span>
                      <span className="block text-xs text-muted-foreground">{lead.email || lead.phone || ''}</span>
                    </span>
                    <span className="text-xs text-muted-foreground">{lastContactedText(lead.lastContactedAt)}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="rounded-lg border border-border bg-card p-4" aria-labelledby="quick-heading">
          <h2 id="quick-heading" className="mb-3 font-semibold text-foreground">
            Quick Actions
          </h2>
          <div className="grid gap-2">
            <Link to={LEADS_PATH} className="rounded-md border border-border px-3 py-2 hover:bg-accent">
              <span className="block font-medium text-foreground">Add New Lead</span>
              <span className="block text-xs text-muted-foreground">Manually enter a prospect</span>
            </Link>
            <Link to="/admin/email-inbox" className="rounded-md border border-border px-3 py-2 hover:bg-accent">
              <span className="block font-medium text-foreground">Start Campaign</span>
              <span className="block text-xs text-muted-foreground">Send bulk outreach</span>
            </Link>
          </div>
        </section>
      </div>
    </div>
  )
}
