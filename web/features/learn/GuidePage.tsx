// "/admin/learn/:key" and "/super-admin/learn/:key": one guide, its stored text over the built-in one.
// Every stored text is drawn as text; links are used only when they are http(s).
import { useEffect, useState } from 'react'
import { Link, useLocation, useParams } from 'react-router'
import { ArrowLeft, CheckCircle2, ImageIcon, Loader2, PlayCircle, MousePointerClick } from 'lucide-react'
import { apiFetch } from '@core/api'
import { getLearnGuide } from '@core/learn/learnGuides'
import { cn } from '@ui/utils'
import { guideView, type LearnGuide } from './learnRules'
import { portalOf, storedGuidePath } from './learnPortal'

function LinkButton({ href, label, icon }: { href: string | null; label: string; icon: React.ReactNode }) {
  const classes = 'inline-flex items-center gap-2 rounded-md px-4 py-2 text-sm font-medium'
  if (!href) {
    return (
      <button type="button" disabled className={cn(classes, 'cursor-not-allowed bg-gray-100 text-gray-400')}>
        {icon}
        {label}
        <span className="rounded-full bg-gray-200 px-2 py-0.5 text-[10px] font-semibold uppercase text-gray-500">Coming Soon</span>
      </button>
    )
  }
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" className={cn(classes, 'bg-blue-600 text-white hover:bg-blue-700')}>
      {icon}
      {label}
    </a>
  )
}

export default function GuidePage() {
  const key = useParams().key ?? ''
  const portal = portalOf(useLocation().pathname)
  const [stored, setStored] = useState<LearnGuide | null | undefined>(undefined)

  useEffect(() => {
    let live = true
    setStored(undefined)
    apiFetch(storedGuidePath(portal, key))
      .then(async (res) => (res.ok ? ((await res.json()) as { data?: LearnGuide }).data ?? null : null))
      .catch(() => null)
      .then((guide) => {
        if (live) setStored(guide && typeof guide === 'object' ? guide : null)
      })
    return () => {
      live = false
    }
  }, [portal, key])

  const hub = `${portal}/learn`
  if (stored === undefined) {
    return (
      <div className="flex justify-center p-12" role="status" aria-label="Loading guide">
        <Loader2 className="size-6 animate-spin text-muted-foreground" />
      </div>
    )
  }
  const view = guideView(stored, getLearnGuide(key))
  if (!view) {
    return (
      <div className="space-y-3 p-12 text-center">
        <p className="text-lg font-medium text-foreground">Guide not found.</p>
        <Link to={hub} className="text-sm text-blue-600 hover:underline">
          Back to Guides
        </Link>
      </div>
    )
  }
  const Icon = view.icon
  const shots = view.screenshots
  return (
    <div className="mx-auto max-w-5xl space-y-8 p-6">
      <Link to={hub} className="inline-flex items-center gap-1 text-sm text-blue-600 hover:underline">
        <ArrowLeft className="size-4" /> All Guides
      </Link>
      <header className={cn('space-y-4 rounded-xl p-6', view.bgColor)}>
        <div className="flex items-center gap-3">
          <span className="flex size-12 items-center justify-center rounded-lg bg-white">
            <Icon className={cn('size-6', view.color)} />
          </span>
          <div>
            <h1 className="text-2xl font-semibold text-gray-900">{view.title}</h1>
            <p className="text-sm text-gray-600">{view.subtitle}</p>
          </div>
        </div>
        <p className="whitespace-pre-line text-sm text-gray-700" data-testid="guide-overview">
          {view.overview}
        </p>
        <div className="flex flex-wrap gap-3">
          <LinkButton href={view.tutorialUrl} label="Interactive Tutorial" icon={<MousePointerClick className="size-4" />} />
          <LinkButton href={view.videoUrl} label="Watch Video" icon={<PlayCircle className="size-4" />} />
        </div>
      </header>

      <section aria-label="Key Features" className="space-y-3">
        <h2 className="text-lg font-semibold text-foreground">Key Features</h2>
        <div className="grid gap-4 md:grid-cols-3">
          {view.cards.map((card, i) => (
            <div key={i} className="flex gap-2 rounded-lg border border-border bg-card p-4">
              <CheckCircle2 className={cn('mt-0.5 size-5 shrink-0', view.color)} />
              <div>
                <h3 className="font-medium text-foreground">{card.title}</h3>
                <p className="text-sm text-muted-foreground">{card.description}</p>
              </div>
            </div>
          ))}
        </div>
      </section>

      {shots.length > 0 ? (
        <section aria-label="Screenshots" className="space-y-3">
          <h2 className="text-lg font-semibold text-foreground">
            Screenshots{shots.length > 1 && <span className="ml-2 text-sm font-normal text-muted-foreground">({shots.length} images)</span>}
          </h2>
          <div className={cn('grid gap-4', shots.length > 1 && 'md:grid-cols-2')}>
            {shots.map((shot, i) => (
              <figure key={i} className="overflow-hidden rounded-lg border border-border bg-card">
                <img src={shot.url} alt={shot.label || `Screenshot ${i + 1}`} className="w-full object-contain" />
                {shot.label && <figcaption className="p-2 text-sm text-muted-foreground">{shot.label}</figcaption>}
              </figure>
            ))}
          </div>
        </section>
      ) : (
        <section aria-label={view.screenshotLabel} className="flex flex-col items-center gap-2 rounded-lg border-2 border-dashed border-border p-8 text-center">
          <ImageIcon className="size-8 text-muted-foreground" />
          <h2 className="font-medium text-foreground">{view.screenshotLabel}</h2>
          <p className="text-sm text-muted-foreground">{view.screenshotDescription}</p>
          <span className="rounded-full bg-gray-100 px-2 py-0.5 text-xs font-semibold text-gray-500">Coming Soon</span>
        </section>
      )}

      <section aria-label="Step-by-Step Guide" className="space-y-3">
        <h2 className="text-lg font-semibold text-foreground">Step-by-Step Guide</h2>
        <ol className="space-y-3">
          {view.steps.map((step, i) => (
            <li key={i} className="flex gap-3 rounded-lg border border-border bg-card p-4">
              <span className={cn('flex size-7 shrink-0 items-center justify-center rounded-full text-sm font-semibold', view.bgColor, view.color)}>
                {i + 1}
              </span>
              <div>
                <h3 className="font-medium text-foreground">{step.title}</h3>
                <p className="text-sm text-muted-foreground">{step.description}</p>
              </div>
            </li>
          ))}
        </ol>
      </section>
    </div>
  )
}
