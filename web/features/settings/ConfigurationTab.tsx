// Tab "Configuration": shortcuts to the pages that configure the business's modules.
import { ChevronRight } from 'lucide-react'
import { useNavigate } from 'react-router'
import { isBuiltPath } from '@core/routing/builtRoutes'
import { SettingsCard } from './SettingsCard'
import { hubIcon, visibleHubCards } from './settingsRules'

export function ConfigurationTab({ codes, primaryDashboard }: { codes: readonly string[]; primaryDashboard?: string | null }) {
  const navigate = useNavigate()
  // only the shortcuts whose page is there
  const cards = visibleHubCards(codes, primaryDashboard).filter((card) => isBuiltPath(card.path))
  return (
    <SettingsCard title="Business Configuration" description="Manage your business modules and settings">
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        {cards.map((card) => {
          const Icon = hubIcon(card.icon)
          return (
            <button
              key={card.path}
              type="button"
              onClick={() => navigate(card.path)}
              className="group flex items-center gap-3 rounded-lg border border-border bg-background p-4 text-left transition-colors hover:bg-accent focus-visible:outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
            >
              <span className="flex size-10 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
                <Icon className="size-5" aria-hidden />
              </span>
              <span className="min-w-0 flex-1">
                <span className="block text-sm font-medium">{card.label}</span>
                <span className="block text-xs text-muted-foreground">{card.description}</span>
              </span>
              <ChevronRight className="size-4 shrink-0 text-muted-foreground group-hover:text-foreground" aria-hidden />
            </button>
          )
        })}
      </div>
    </SettingsCard>
  )
}
