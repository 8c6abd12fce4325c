// "/admin/settings": the business settings page. The route has no code of its own; tabs and cards
// decide from the user's codes.
import { useEffect, useState, type ReactNode } from 'react'
import { useSearchParams } from 'react-router'
import { selectUser } from '@core/auth/authSlice'
import { selectActiveBranch } from '@core/branchSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import { BusinessInfoTab } from './BusinessInfoTab'
import { ConfigurationTab } from './ConfigurationTab'
import { GeneralTab } from './GeneralTab'
import { hasHrmsFlag, initialTab, settingsCodes, showsPosFeatures, visibleTabs } from './settingsRules'
import { fetchSettings, selectSettingsState } from '@core/settings/settingsSlice'

function Heading() {
  return (
    <header>
      <h1 className="text-2xl font-semibold tracking-tight">Business Settings</h1>
      <p className="text-sm text-muted-foreground">Manage your business configuration</p>
    </header>
  )
}

function Skeleton() {
  const bar = 'animate-pulse rounded-md bg-muted'
  return (
    <div data-testid="settings-skeleton" aria-busy="true" className="flex flex-col gap-6">
      <div className="flex gap-2">
        {[0, 1, 2].map((i) => (
          <div key={i} className={`${bar} h-9 w-28`} />
        ))}
      </div>
      <div className="grid grid-cols-1 gap-4 rounded-xl border border-border p-5 md:grid-cols-2">
        {[0, 1, 2, 3, 4, 5].map((i) => (
          <div key={i} className="flex flex-col gap-2">
            <div className={`${bar} h-4 w-24`} />
            <div className={`${bar} h-9 w-full`} />
          </div>
        ))}
      </div>
      <div className="flex gap-4 rounded-xl border border-border p-5">
        <div className={`${bar} size-24`} />
        <div className="flex flex-1 flex-col gap-2">
          <div className={`${bar} h-4 w-2/3`} />
          <div className={`${bar} h-8 w-32`} />
        </div>
      </div>
    </div>
  )
}

/** `hrmsTab` is the content of the "HRMS" tab; without it the tab is not offered. */
export default function BusinessSettingsPage({ hrmsTab }: { hrmsTab?: ReactNode } = {}) {
  const dispatch = useAppDispatch()
  const { settings, loading } = useAppSelector(selectSettingsState)
  const user = useAppSelector(selectUser)
  const activeBranch = useAppSelector(selectActiveBranch)
  const [searchParams] = useSearchParams()
  const [tab, setTab] = useState(() => initialTab(searchParams.get('tab')))

  // Every visit starts from the server's values; unsaved edits of an earlier visit are dropped.
  useEffect(() => {
    void dispatch(fetchSettings())
  }, [dispatch])

  if (!loading && !settings) {
    return <p className="p-6 text-sm text-muted-foreground">Unable to load settings.</p>
  }

  const codes = settingsCodes(user, activeBranch)
  const hrms = hasHrmsFlag(user)
  // The HRMS tab follows the same codes as the other tabs: for an owner, the business's.
  const tabs = visibleTabs(codes, !!hrmsTab && codes.includes('manage_attendance'))
  const shown = (value: string) => tabs.some((t) => t.value === value)

  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-6 p-4 md:p-6">
      <Heading />
      {loading || !settings ? (
        <Skeleton />
      ) : (
        <Tabs value={tab} onValueChange={setTab} className="gap-6">
          <TabsList>
            {tabs.map((t) => (
              <TabsTrigger key={t.value} value={t.value} className="px-4">
                {t.label}
              </TabsTrigger>
            ))}
          </TabsList>
          <TabsContent value="profile">
            <BusinessInfoTab settings={settings} />
          </TabsContent>
          {shown('general') && (
            <TabsContent value="general">
              <GeneralTab settings={settings} hrms={hrms} posFeatures={showsPosFeatures(codes)} />
            </TabsContent>
          )}
          <TabsContent value="config">
            <ConfigurationTab codes={codes} primaryDashboard={user?.primaryDashboard} />
          </TabsContent>
          {shown('hrms') && <TabsContent value="hrms">{hrmsTab}</TabsContent>}
        </Tabs>
      )}
    </div>
  )
}
