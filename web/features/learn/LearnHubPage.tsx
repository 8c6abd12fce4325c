// "/admin/learn" and "/super-admin/learn": the guides the viewer may read, by group, and the tour.
import { useEffect, useMemo, useState } from 'react'
import { Link, useLocation } from 'react-router'
import { ArrowRight, Compass, GraduationCap } from 'lucide-react'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { useStartTour } from '@core/shell/ProductTour'
import { useAppSelector } from '@core/store'
import { cn } from '@ui/utils'
import { hubGroups, type LearnGuide } from './learnRules'
import { selectLearnGuides } from './learnGuidesSlice'
import { portalOf } from './learnPortal'

export default function LearnHubPage() {
  const portal = portalOf(useLocation().pathname)
  const user = useAppSelector(selectUser)
  // The platform's hub asks nothing of the server; it lists the guides the manager has loaded already.
  const loaded = useAppSelector(selectLearnGuides).guides
  const [stored, setStored] = useState<LearnGuide[]>([])
  // Under "/admin" the cards wait for the stored restrictions, so that none shows and then goes.
  const [answered, setAnswered] = useState(false)
  const startTour = useStartTour()

  useEffect(() => {
    if (portal !== '/admin') return
    let live = true
    apiFetch('/admin/learn-guides')
      .then(async (res) => (res.ok ? ((await res.json()) as { data?: unknown }) : null))
      .then((body) => {
        if (live && Array.isArray(body?.data)) setStored(body.data as LearnGuide[])
      })
      .catch(() => undefined)
      .finally(() => {
        if (live) setAnswered(true)
      })
    return () => {
      live = false
    }
  }, [portal])

  const groups = useMemo(() => hubGroups(portal, user, portal === '/admin' ? stored : loaded), [portal, user, stored, loaded])
  const base = `${portal}/learn`

  return (
    <div className="space-y-8 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="flex items-center gap-2 text-2xl font-semibold text-foreground">
            <GraduationCap className="size-6 text-blue-600" /> Learn &amp; Guides
          </h1>
          <p className="mt-1 max-w-2xl text-sm text-muted-foreground">
            Step-by-step guides for every feature. Pick a topic below to get started, or take the interactive tour to see
            the platform highlights in under 2 minutes.
          </p>
        </div>
        <button
          type="button"
          onClick={startTour}
          className="inline-flex items-center gap-2 rounded-md bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
        >
          <Compass className="size-4" /> Take the Tour
        </button>
      </div>
      {(portal !== '/admin' || answered) && groups.map(({ group, cards }) => (
        <section key={group} aria-label={group} className="space-y-3">
          <h2 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">{group}</h2>
          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
            {cards.map((card) => {
              const Icon = card.icon
              return (
                <Link
                  key={card.key}
                  to={`${base}/${card.key}`}
                  className="group flex gap-3 rounded-lg border border-border bg-card p-4 transition hover:border-blue-300 hover:shadow-sm"
                >
                  <span className={cn('flex size-10 shrink-0 items-center justify-center rounded-lg', card.bgColor)}>
                    <Icon className={cn('size-5', card.color)} />
                  </span>
                  <span className="min-w-0">
                    <span className="block font-medium text-foreground">{card.title}</span>
                    <span className="block text-sm text-muted-foreground">{card.subtitle}</span>
                    <span className="mt-1 hidden items-center gap-1 text-xs font-medium text-blue-600 group-hover:inline-flex">
                      Read guide <ArrowRight className="size-3" />
                    </span>
                  </span>
                </Link>
              )
            })}
          </div>
        </section>
      ))}
    </div>
  )
}
